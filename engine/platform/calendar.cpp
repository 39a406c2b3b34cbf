#include "engine/platform/calendar.h"

#include <ctime>

namespace engine {

std::chrono::year_month_day SystemCalendar::today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) {
        // Without a readable time zone the date is the one of universal time.
        return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    }
    return std::chrono::year_month_day(std::chrono::year(local.tm_year + 1900),
                                       std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                       std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

}  // namespace engine
