// The dense pool hands out places a line of memory apart, never two at once that overlap,
// over more than one of its blocks.
#include "engine/scene/dense_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(DensePool, PlacesAreAlignedApartAndKeepWhatIsWrittenInThem) {
    engine::DensePool pool(200);  // rounded up to 256
    std::vector<unsigned char*> places;
    for (int i = 0; i < 9000; ++i) {  // more than one block of 2 MB holds
        auto* place = static_cast<unsigned char*>(pool.allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(place) % 64, 0u) << "place " << i;
        std::memset(place, i & 0xff, 200);
        places.push_back(place);
        if (i % 3 == 0) {  // some go back and are handed out again
            pool.release(places[i / 2]);
            places[i / 2] = static_cast<unsigned char*>(pool.allocate());
            std::memset(places[i / 2], (i / 2) & 0xff, 200);
        }
    }
    std::vector<unsigned char*> sorted = places;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        EXPECT_GE(sorted[i] - sorted[i - 1], 200) << "places overlap";
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        for (int b = 0; b < 200; b += 50) {
            ASSERT_EQ(places[i][b], i & 0xff) << "place " << i << " was written over";
        }
    }
    for (unsigned char* place : places) {
        pool.release(place);
    }
}

}  // namespace
