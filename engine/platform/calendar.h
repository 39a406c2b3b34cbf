// Today's date on the device's own calendar, behind an interface so that tests can move days.
#pragma once

#include <chrono>

namespace engine {

class Calendar {
public:
    virtual ~Calendar() = default;
    // Today's date in the device's local time zone.
    virtual std::chrono::year_month_day today() const = 0;
};

// The system clock read in the local time zone (TZ, /etc/localtime).
class SystemCalendar : public Calendar {
public:
    std::chrono::year_month_day today() const override;
};

// A date that stays where a test puts it.
class ManualCalendar : public Calendar {
public:
    explicit ManualCalendar(std::chrono::year_month_day date) : date_(date) {}
    std::chrono::year_month_day today() const override { return date_; }
    void set(std::chrono::year_month_day date) { date_ = date; }
    // Moves by whole days (negative: back), across months and years.
    void advanceDays(int days) { date_ = std::chrono::sys_days(date_) + std::chrono::days(days); }

private:
    std::chrono::year_month_day date_;
};

}  // namespace engine
