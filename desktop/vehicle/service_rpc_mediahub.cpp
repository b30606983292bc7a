// Core RPC (the vehicle coding record) and the media hub client.
#include "SimRequest.h"

#include "core_rpc.h"
#include "media_hub_client.h"

#include <cstring>

using namespace vehiclesim;
using simrequest::handleText;
using simrequest::record;

// Serves the core RPC and media hub calls out of the simulator's shared State. Each client handle
// is only the address of a static object, compared on later calls and not read through here, so
// the structs need no real content.
struct core_rpc_client {
    int unused;
};
struct mh_ipc_connection {
    int unused;
};

namespace {
core_rpc_client s_rpc;
mh_ipc_connection s_connection;
} // namespace

extern "C" {

int core_rpc_attach(core_rpc_handle_t* handle)
{
    return simrequest::attach("core_rpc_attach", Service::CoreRpc, handle, &s_rpc);
}

int core_rpc_get_info(core_rpc_handle_t handle, uint8_t target, int infoId, void* /*request*/, uint8_t* length,
                      void* response)
{
    // Only the coding number is served, and only for the address of s_rpc. Other requests are
    // recorded and get -1, with response and length left untouched.
    if (handle != &s_rpc || infoId != CORE_RPC_INFO_CODING_NUMBER || !response) {
        record("core_rpc_get_info", handleText(handle), int(target), infoId, "(not filled)");
        return -1;
    }
    app_com_coding_number_t coding = VehicleSim::instance().withState([](State& s) { return s.coding; });
    // The caller must provide at least sizeof coding bytes: length is only written, so it cannot
    // announce a smaller buffer.
    std::memcpy(response, &coding, sizeof coding);
    if (length)
        *length = sizeof coding;
    record("core_rpc_get_info", handleText(handle), int(target), infoId, "=", VehicleSim::hex(&coding, sizeof coding));
    return 0;
}

mh_ipc_connection_t* mh_ipc_connection_create(void)
{
    // A scripted null here makes the later init fail too, since null never equals &s_connection.
    bool null = VehicleSim::instance().withState(
        [](State& s) { return s.attachNull[static_cast<int>(Service::MediaHub)]; });
    record("mh_ipc_connection_create", "=", null ? "null" : "handle");
    return null ? nullptr : &s_connection;
}

int mh_ipc_media_client_init(mh_ipc_connection_t* connection)
{
    record("mh_ipc_media_client_init", handleText(connection));
    return connection == &s_connection ? 0 : -1;
}

int mh_core_start(void)
{
    record("mh_core_start");
    return 0;
}

} // extern "C"
