// IPv6 addresses as the host's resolver reads them.
#include "platform/ip_address.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vale {
namespace {

// Only a bare address counts, so a zone, a prefix length, brackets or a trailing space is refused.
// The longest accepted text has 45 characters: six groups with their colons make 30 and the dotted
// part adds 15.
TEST(IpAddressTest, Ipv6Addresses) {
  struct Case {
    // A std::string can hold the case with an embedded NUL, which read as a C string would pass as
    // ::1.
    std::string text;
    bool address;
  };
  const Case kCases[] = {
      {"2001:db8::7", true},
      {"::1", true},
      {"::", true},
      {"2001:0db8:0000:0000:0000:0000:0000:0007", true},
      {"::ffff:192.0.2.1", true},
      {"ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255", true},  // 45 characters
      {"FE80::AbCd", true},
      {"", false},
      {".:.", false},
      {":", false},
      {"1::2::3", false},
      {"1:2:3:4:5:6:7:8:9", false},
      {"12345::1", false},
      {"fe80::1%eth0", false},
      {"2001:db8::/32", false},
      {"[::1]", false},
      {"::1 ", false},
      {"192.0.2.1", false},
      {"g::1", false},
      {std::string("::1\0", 4), false},
      {"0000:0000:0000:0000:0000:0000:0000:0000:0000", false},  // 46 characters
  };
  for (const Case& c : kCases) EXPECT_EQ(is_ipv6_address(c.text), c.address) << c.text;
}

}  // namespace
}  // namespace vale
