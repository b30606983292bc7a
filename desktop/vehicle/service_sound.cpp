// Sound service: mute, per-channel volumes 0..30 and the key beep; every request is answered on
// the sound thread with the response codes the HMI knows (0 muted, 1 unmuted, 10 beep, 13 volume).
#include "SimRequest.h"

using namespace vehiclesim;
using simrequest::query;
using simrequest::record;

namespace {

// Plays the sound service on the shared State: a request changes mute, volume or beep at once, and
// its answer goes to the registered callbacks after the simulated delay. Getters read the State
// directly, so they can show a new volume before its callback arrives. Clients must attach before
// they register.
constexpr int MaxVolume = 30;

// The delay is read when the request is made, the callback table only when the answer runs, so a
// client registered in between is answered too. The loop walks a copy, so a callback that
// registers another client does not disturb it.
void respondLater(snd_response_t response, snd_result_t result)
{
    VehicleSim& sim = VehicleSim::instance();
    int delay = sim.withState([](State& s) { return s.answerDelayMs; });
    sim.post(Service::Sound, [&sim, response, result] {
        std::map<int, snd_call_back_t> targets = sim.withState([](State& s) { return s.registrations.sound; });
        for (const auto& target : targets)
            target.second(response, result);
    }, delay);
}

int volume(const char* name, int parameter, int* out)
{
    return query(name, out, [parameter](State& s) { return s.volumes[parameter]; });
}

} // namespace

extern "C" {

void app_sound_attach(void)
{
    record("app_sound_attach");
    // Attach returns nothing, so a scripted null shows only later, as -1 from
    // app_sound_register_callback.
    VehicleSim::instance().update([](State& s) { s.soundAttached = !s.attachNull[static_cast<int>(Service::Sound)]; });
}

int app_sound_register_callback(int clientId, snd_call_back_t callback)
{
    record("app_sound_register_callback", clientId);
    return VehicleSim::instance().withState([&](State& s) {
        if (!s.soundAttached || !callback)
            return -1;
        // One callback is kept per clientId; registering the same id again replaces it.
        s.registrations.sound[clientId] = callback;
        return 0;
    });
}

int app_sound_mute(int muteId, int mutePart, int muteType)
{
    record("app_sound_mute", muteId, mutePart, muteType);
    // A refused type is still recorded, but changes no state and posts no answer.
    if (muteType != 0 && muteType != 1)
        return -1;
    VehicleSim::instance().update([muteType](State& s) { s.mute = muteType == 1; });
    respondLater(muteType == 1 ? SND_RESPONSE_MUTE : SND_RESPONSE_UNMUTE, 0);
    return 0;
}

int app_sound_get_hmi_mute(int* mute)
{
    return query("app_sound_get_hmi_mute", mute, [](State& s) { return s.mute ? 1 : 0; });
}

int app_sound_set_param_value(int parameter, int value)
{
    record("app_sound_set_param_value", parameter, value);
    // 0 and 1 step clockwise (up) and anticlockwise (down); larger values are the volume + 2.
    int changed = VehicleSim::instance().withState([parameter, value](State& s) {
        auto channel = s.volumes.find(parameter);
        if (channel == s.volumes.end() || value < 0)
            return -1;
        // With the channel at 30, value 0 gives 31, clamped to 30; at 0, value 1 gives -1, clamped
        // to 0; value 17 sets 15.
        int next = value == 0 ? channel->second + 1 : value == 1 ? channel->second - 1 : value - 2;
        channel->second = next < 0 ? 0 : next > MaxVolume ? MaxVolume : next;
        return channel->second;
    });
    // Clamped volumes are 0..30, so a negative result can only mean an unknown channel or a
    // negative value.
    if (changed < 0)
        return -1;
    // Reports the volume after clamping, not the value asked for.
    respondLater(SND_RESPONSE_VOLUME, changed);
    return 0;
}

int app_sound_get_ent_vol(int* volumeOut)
{
    return volume("app_sound_get_ent_vol", SND_PARAM_ENT_VOL, volumeOut);
}

int app_sound_get_hft_talk_vol(int* volumeOut)
{
    return volume("app_sound_get_hft_talk_vol", SND_PARAM_HFT_TALK_VOL, volumeOut);
}

int app_sound_get_audiotts_vol(int* volumeOut)
{
    return volume("app_sound_get_audiotts_vol", SND_PARAM_AUDIO_TTS_VOL, volumeOut);
}

int app_sound_get_icallecall_vol(int* volumeOut)
{
    return volume("app_sound_get_icallecall_vol", SND_PARAM_ICALL_ECALL_VOL, volumeOut);
}

int app_sound_get_navitts_vol(int* volumeOut)
{
    return volume("app_sound_get_navitts_vol", SND_PARAM_NAVI_TTS_VOL, volumeOut);
}

int app_sound_get_bta_vol(int* volumeOut)
{
    return volume("app_sound_get_bta_vol", SND_PARAM_BTA_VOL, volumeOut);
}

int app_sound_get_carplay_vr_vol(int* volumeOut)
{
    return volume("app_sound_get_carplay_vr_vol", SND_PARAM_CARPLAY_VR_VOL, volumeOut);
}

int app_sound_skey_beep(bool beep)
{
    record("app_sound_skey_beep", int(beep));
    VehicleSim::instance().update([beep](State& s) { s.lastBeep = beep ? 1 : 0; });
    respondLater(SND_RESPONSE_BEEP, 0);
    return 0;
}

} // extern "C"
