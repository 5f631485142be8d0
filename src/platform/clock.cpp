/*
 * Gives the time and date as numbers or fixed-width text, from the host's local time or from a set
 * value. Each SystemClock call takes its own reading, so a time and a date asked for separately
 * can fall on either side of midnight.
 */
#include "platform/clock.hpp"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

namespace vale {

namespace {

std::tm local_now(long* hundredths) {
  timeval tv{};
  ::gettimeofday(&tv, nullptr);
  std::time_t t = tv.tv_sec;
  std::tm tm{};
  ::localtime_r(&t, &tm);
  if (hundredths != nullptr) *hundredths = tv.tv_usec / 10000;
  return tm;
}

std::string two_digits_time(int h, int m, int s) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}

}  // namespace

double SystemClock::seconds_since_midnight() {
  long hundredths = 0;
  std::tm tm = local_now(&hundredths);
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + hundredths / 100.0;
}

std::string SystemClock::time_of_day() {
  std::tm tm = local_now(nullptr);
  return two_digits_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string SystemClock::date() {
  std::tm tm = local_now(nullptr);
  char buf[48];
  // tm_mon counts from 0 and tm_year from 1900.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  return buf;
}

std::string FixedClock::time_of_day() {
  // Drops the fraction and wraps at a full day: 90061.5 becomes 3661, shown as 01:01:01.
  int whole = static_cast<int>(seconds_) % 86400;
  return two_digits_time(whole / 3600, whole / 60 % 60, whole % 60);
}

}  // namespace vale
