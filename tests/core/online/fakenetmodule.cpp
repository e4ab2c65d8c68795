// Libraries the core must refuse as its network module: one of another interface version, whose
// transport maker must never be called, and one without the module's entry.

#include "core/online/netmodule.h"

#ifdef FAKE_NET_OTHER_VERSION
extern "C" Q_DECL_EXPORT const dw::net::Module *dayweave_net_module()
{
    static const dw::net::Module module{dw::net::kNetInterfaceVersion + 1, nullptr};
    return &module;
}
#else
extern "C" Q_DECL_EXPORT int dayweave_net_not_the_entry()
{
    return 0;
}
#endif
