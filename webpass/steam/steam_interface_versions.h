#pragma once

#include <string_view>

// Every interface version the program was built against, each ended by a NUL,
// with one more NUL after the last; the library checks the client against it.
inline constexpr char kSteamInterfaceVersionsText[] =
    "SteamUtils010\0"
    "SteamNetworkingUtils004\0"
    "STEAMAPPLIST_INTERFACE_VERSION001\0"
    "STEAMAPPS_INTERFACE_VERSION008\0"
    "SteamController008\0"
    "SteamFriends017\0"
    "SteamMatchGameSearch001\0"
    "STEAMHTMLSURFACE_INTERFACE_VERSION_005\0"
    "STEAMHTTP_INTERFACE_VERSION003\0"
    "SteamInput006\0"
    "STEAMINVENTORY_INTERFACE_V003\0"
    "SteamMatchMakingServers002\0"
    "SteamMatchMaking009\0"
    "STEAMMUSICREMOTE_INTERFACE_VERSION001\0"
    "STEAMMUSIC_INTERFACE_VERSION001\0"
    "SteamNetworkingMessages002\0"
    "SteamNetworkingSockets012\0"
    "SteamNetworking006\0"
    "STEAMPARENTALSETTINGS_INTERFACE_VERSION001\0"
    "SteamParties002\0"
    "STEAMREMOTEPLAY_INTERFACE_VERSION002\0"
    "STEAMREMOTESTORAGE_INTERFACE_VERSION016\0"
    "STEAMSCREENSHOTS_INTERFACE_VERSION003\0"
    "STEAMUGC_INTERFACE_VERSION018\0"
    "STEAMUSERSTATS_INTERFACE_VERSION012\0"
    "SteamUser023\0"
    "STEAMVIDEO_INTERFACE_V002\0";  // the literal's own NUL is the closing one

inline constexpr std::string_view kSteamInterfaceVersions(kSteamInterfaceVersionsText,
                                                          sizeof kSteamInterfaceVersionsText);
