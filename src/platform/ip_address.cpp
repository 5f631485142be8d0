/*
 * Hands IPv6 text to inet_pton as a zero-terminated copy.
 */
#include "platform/ip_address.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>

namespace vale {

bool is_ipv6_address(std::string_view text) {
  // inet_pton stops at a zero byte, so "::1", a zero and "x" would pass.
  if (text.size() > kIpv6TextMax || text.find('\0') != std::string_view::npos) return false;
  std::array<char, kIpv6TextMax + 1> terminated{};
  text.copy(terminated.data(), text.size());
  in6_addr address{};
  return inet_pton(AF_INET6, terminated.data(), &address) == 1;
}

}  // namespace vale
