// Libraries the core must refuse as its network module: one of another interface version, none of
// whose functions may run (its entry leaves a mark in the environment), and one without the
// module's entry.

#include "core/online/netmodule.h"

#include <cstdlib>

#ifdef FAKE_NET_OTHER_VERSION
extern "C" Q_DECL_EXPORT const int dayweave_net_interface_version = dw::net::kNetInterfaceVersion + 1;

extern "C" Q_DECL_EXPORT const dw::net::Module *dayweave_net_module()
{
    ::setenv("DAYWEAVE_FAKE_NET_ENTRY_RAN", "1", 1);
    static const dw::net::Module module{dw::net::kNetInterfaceVersion + 1, nullptr};
    return &module;
}
#else
extern "C" Q_DECL_EXPORT const int dayweave_net_interface_version = dw::net::kNetInterfaceVersion;

extern "C" Q_DECL_EXPORT int dayweave_net_not_the_entry()
{
    return 0;
}
#endif
