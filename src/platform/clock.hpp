// The clock and calendar of the host.
#pragma once

#include <string>

namespace vale {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight, with hundredths.
  virtual double seconds_since_midnight() = 0;
  // The time of day as HH:MM:SS, 24-hour clock.
  virtual std::string time_of_day() = 0;
  // Today's date as MM-DD-YYYY.
  virtual std::string date() = 0;
};

// The host's local time.
class SystemClock : public Clock {
 public:
  double seconds_since_midnight() override;
  std::string time_of_day() override;
  std::string date() override;
};

// A clock that stands still at a given time and date (for tests); the date may be changed.
class FixedClock : public Clock {
 public:
  FixedClock(std::string date_mmddyyyy, double seconds)
      : date_(std::move(date_mmddyyyy)), seconds_(seconds) {}
  double seconds_since_midnight() override { return seconds_; }
  std::string time_of_day() override;
  std::string date() override { return date_; }
  void set_date(std::string date_mmddyyyy) { date_ = std::move(date_mmddyyyy); }

 private:
  std::string date_;
  double seconds_;
};

}  // namespace vale
