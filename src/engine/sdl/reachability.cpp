// Whether the internet can be reached: a page asks the browser's online flag (it sees no
// network interfaces); elsewhere the machine's interfaces are scanned.
#include "engine/sdl/reachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdint>

#include "engine/log.h"
#endif

namespace eng::sdl {

#ifdef __EMSCRIPTEN__
bool internetReachableNow() { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; }
#else
namespace {

// Link-local addresses appear on any cabled or associated interface without
// a configured network, so they say nothing about reaching the internet.
bool routableAddress(const sockaddr* addr) {
  if (addr->sa_family == AF_INET) {
    uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
    bool loopback = (ip >> 24) == 127;
    bool linkLocal = (ip >> 16) == 0xA9FE;  // 169.254/16
    return !loopback && !linkLocal && ip != 0;
  }
  if (addr->sa_family == AF_INET6) {
    const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr;
    return !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip) && !IN6_IS_ADDR_UNSPECIFIED(&ip);
  }
  return false;
}

}  // namespace

bool internetReachableNow() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    log::error("internetReachable: cannot list network interfaces");
    return false;
  }
  bool found = false;
  for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
    unsigned flags = it->ifa_flags;
    bool live = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    found = live && it->ifa_addr && routableAddress(it->ifa_addr);
  }
  freeifaddrs(list);
  return found;
}

#endif

}  // namespace eng::sdl
