#include "engine/content/content_fault.h"

#include "engine/log/log.h"

#include <algorithm>

namespace engine {

void ContentFaults::add(ContentFault fault) {
    if (std::find(faults_.begin(), faults_.end(), fault) == faults_.end()) {
        faults_.push_back(std::move(fault));
    }
}

void ContentFaults::add(std::string file, std::string path, std::string message) {
    add(ContentFault{std::move(file), std::move(path), std::move(message)});
}

void ContentFaults::append(const std::vector<ContentFault>& faults) {
    for (const ContentFault& fault : faults) {
        add(fault);
    }
}

void ContentFaults::log() const {
    for (const ContentFault& fault : faults_) {
        log::error(fault.text());
    }
}

}  // namespace engine
