// How a board is reached: its telnet address from the ITN and INA flags, its system name or a
// 000- telephone field; else its dialable number; else not at all.
#include "nodelist/internet_address.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vale {
namespace {

// What the screen would show, with the kind: "T host[:port]", "P #number" or "-".
std::string reached(const std::string& flags, const std::string& name, const std::string& phone) {
  NodeRecord record;
  read_address(flags, name, phone, record);
  switch (record.address_kind) {
    case AddressKind::kTelnet:
      return "T " + address_text(record);
    case AddressKind::kTelephone:
      return "P " + address_text(record);
    case AddressKind::kNone:
      break;
  }
  EXPECT_TRUE(record.address.empty()) << flags;
  return "-";
}

TEST(InternetAddressTest, AddressRules) {
  struct Case {
    const char* name;
    const char* flags;
    const char* system_name;
    const char* phone;
    const char* reached;
  };
  const Case kCases[] = {
      // Each form of the ITN flag.
      {"ItnHostAndPort", "CM,ITN:bbs.example.org:2323", "Board", "Unpublished",
       "T bbs.example.org:2323"},
      {"ItnHost", "ITN:bbs.example.org", "Board", "Unpublished", "T bbs.example.org"},
      {"ItnPortWithIna", "CM,ITN:3023,INA:funtopia.example.net,IBN", "Board", "Unpublished",
       "T funtopia.example.net:3023"},
      {"BareItnWithIna", "CM,ITN,INA:bbs.erb.pw,IBN", "The_Quantum_Wormhole", "Unpublished",
       "T bbs.erb.pw"},
      {"ItnHostBeforeIna", "ITN:telnet.example.org,INA:mail.example.org", "B", "-Unpublished-",
       "T telnet.example.org"},
      {"InaBeforeItn", "INA:mail.example.org,ITN:2323", "B", "-Unpublished-",
       "T mail.example.org:2323"},
      {"FlagNamesInAnyCase", "itn:24,Ina:Box.Example.DE", "B", "", "T Box.Example.DE:24"},
      {"ExplicitPort23IsNotShown", "ITN:23,INA:bbs.example.org", "B", "", "T bbs.example.org"},
      {"PortOfALaterItn", "ITN,ITN:24", "murphys.se", "-Unpublished-", "T murphys.se:24"},
      {"HostOfTheFirstItnThatGivesOne", "ITN:first.example.org,ITN:second.example.org:2323", "B",
       "", "T first.example.org:2323"},
      {"FirstItnPortWins", "ITN:2323,ITN:4000,INA:bbs.example.org", "B", "",
       "T bbs.example.org:2323"},
      {"FirstItnHostAndPortWin", "ITN:a.example.org:2323,ITN:b.example.org:4000", "B", "",
       "T a.example.org:2323"},
      {"HighestPort", "ITN:bbs.example.org:65535", "B", "", "T bbs.example.org:65535"},
      {"HighestPortAlone", "ITN:65535,INA:bbs.example.org", "B", "", "T bbs.example.org:65535"},
      {"Ipv6InBrackets", "ITN:[2001:db8::7]:2323", "B", "", "T [2001:db8::7]:2323"},
      {"Ipv6WithoutPort", "ITN:[::1]", "B", "", "T [::1]"},
      {"Ipv6InIna", "ITN:2323,INA:[2001:db8::1.2.3.4]", "B", "", "T [2001:db8::1.2.3.4]:2323"},
      {"Ipv6Longest", "ITN:[ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255]", "B", "",
       "T [ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255]"},
      {"DottedAddressInIna", "ITN,INA:62.238.86.72", "HB3NOS", "Unpublished", "T 62.238.86.72"},
      // Where the host comes from when the flags name none.
      {"SystemNameIsAHostName", "CM,XA,ITN:60177", "binkd.kleinmann-haigerloch.de", "49-7474-91116",
       "T binkd.kleinmann-haigerloch.de:60177"},
      {"TelephoneField000", "ITN", "Some_Board", "000-62-238-86-72", "T 62.238.86.72"},
      {"InaWinsOverSystemName", "ITN,INA:a.example.org", "b.example.org", "", "T a.example.org"},
      {"SystemNameWinsOver000", "ITN", "c.example.org", "000-1-2-3-4", "T c.example.org"},
      // A board with an ITN flag but no host anywhere is reached by its number, if any.
      {"ItnWithoutHostButNumber", "ITN,INA", "Sound_Garden", "31-79-3615581", "P #31-79-3615581"},
      {"ItnWithoutHostOrNumber", "CM,ITN,INA,IBN", "-.sOUNDGARDEn.-", "-Unpublished-", "-"},
      // No ITN flag: an INA alone, or a host name as system name, is no telnet address.
      {"InaAloneIsNoTelnet", "CM,INA:wn2.duckdns.org,IBN", "The_Wrong_Number_][", "Unpublished",
       "-"},
      {"HostNameAloneIsNoTelnet", "CM,XA", "joschi1.nsupdate.info", "49-711-1386927",
       "P #49-711-1386927"},
      // Telephone numbers, whole.
      {"WholeNumberWithCountryCode", "CM,XA,V34", "Host_Nordnetz", "49-40-38667137",
       "P #49-40-38667137"},
      {"NumberWithoutDigitOneToNine", "CM", "B", "00-00-000000", "-"},
      {"PlaceholderText", "CM", "B", "Unpublished", "-"},
      {"EmptyNumber", "", "B", "", "-"},
      {"Internet000FieldIsNotDialable", "CM", "B", "000-62-238-86-72", "-"},
      {"OnlyNumberNoFlags", "", "B", "555-0142", "P #555-0142"},
      // Flags that give nothing usable.
      {"ItnPortOutOfRange", "ITN:70000,INA:bbs.example.org", "B", "", "-"},
      {"ItnPortZero", "ITN:bbs.example.org:0", "B", "555-1", "P #555-1"},
      {"ItnPortNotANumber", "ITN:bbs.example.org:telnet", "B", "", "-"},
      {"InaNotAHost", "ITN,INA:not a host", "B", "", "-"},
      {"Bad000Field", "ITN", "B", "000-300-1-2-3", "-"},
      {"All000IsNotAnAddress", "ITN", "B", "000-0-0-0-0", "-"},
      {"FlagsOfOtherNamesOnly", "ITX:bbs.example.org,IBN:bbs.example.org", "B", "", "-"},
      {"ItnPortOneBeyondTheHighest", "ITN:65536,INA:bbs.example.org", "B", "", "-"},
      {"ItnHostLabelEndingInAHyphen", "ITN:bbs-.example.org", "B", "", "-"},
      // Brackets around what is no IPv6 address.
      {"BracketsAroundDots", "ITN:[.:.]", "B", "", "-"},
      {"BracketsAroundHexWithoutColons", "ITN:[abcdef]", "B", "", "-"},
      {"BracketsAroundTooManyGroups", "ITN:[1:2:3:4:5:6:7:8:9]", "B", "", "-"},
      {"BracketsAroundTwoRunsOfZeros", "ITN:[1::2::3]:2323", "B", "", "-"},
      {"BracketsWithAZone", "ITN:[fe80::1%eth0]", "B", "", "-"},
      {"BracketsEmpty", "ITN:[]", "B", "", "-"},
      {"BracketNotClosed", "ITN:[2001:db8::7", "B", "", "-"},
      {"BracketsInInaAroundNoAddress", "ITN:2323,INA:[zz::1]", "B", "", "-"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(reached(c.flags, c.system_name, c.phone), c.reached) << c.name;
  }
  // A bracketed host longer than any IPv6 address, which the work file's field would cut.
  std::string long_host = "[0";
  for (int i = 0; i < 150; ++i) long_host += ":0";
  EXPECT_EQ(reached("ITN:" + long_host + "]", "B", ""), "-");
}

TEST(InternetAddressTest, HostNames) {
  struct Case {
    const char* text;
    bool host;
  };
  const Case kCases[] = {
      {"bbs.erb.pw", true},
      {"binkd.kleinmann-haigerloch.de", true},
      {"62.238.86.72", true},
      {"a.b", true},
      {"Retro32", false},           // one label
      {"-.sOUNDGARDEn.-", false},   // a hyphen at the ends of a label
      {"bbs-.example.org", false},  // a hyphen at the end of a label
      {"bbs.example-.org", false},
      {"-bbs.example.org", false},  // or at its start
      {"b-b-s.ex--ample.org", true},
      {"S/C_Tenerife", false},      // characters no host name has
      {"The Wrong.Number", false},  // a blank
      {"bbs..example.org", false},  // an empty label
      {"bbs.example.", false},
      {"1.2.3", false},      // ends in a number but is no IPv4 address
      {"1.2.3.256", false},  // a part beyond 255
      {"host.123", false},   // the last label all digits
      {"", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(is_host_name(c.text), c.host) << c.text;
  EXPECT_TRUE(is_host_name(std::string(63, 'a') + ".org"));
  EXPECT_FALSE(is_host_name(std::string(64, 'a') + ".org"));
  std::string long_name;
  for (int i = 0; i < 25; ++i) long_name += "abcdefghi.";
  EXPECT_TRUE(is_host_name(long_name + "org"));    // 253 characters
  EXPECT_FALSE(is_host_name(long_name + "orgs"));  // 254
}

TEST(InternetAddressTest, KeysCompareHostsWithoutCaseAndWithTheirPort) {
  NodeRecord a, b, c, d;
  read_address("ITN,INA:BBS.Example.org", "A", "", a);
  read_address("ITN:bbs.example.ORG:23", "B", "", b);
  read_address("ITN:2323,INA:bbs.example.org", "C", "", c);
  read_address("", "D", "49-40-38667137", d);
  EXPECT_EQ(address_key(a), address_key(b));
  EXPECT_NE(address_key(a), address_key(c));
  EXPECT_EQ(address_key(d), "P49-40-38667137");
  EXPECT_EQ(address_text(a), "BBS.Example.org");  // shown as written
}

}  // namespace
}  // namespace vale
