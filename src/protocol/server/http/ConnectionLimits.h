#pragma once

#include <chrono>

// How many connections the server holds at once. Every instance listens on the LAN, so whatever
// any host there sends must leave it serving others: one address gets only a share, and the
// whole stays small enough that memory is bounded however many connections are attempted.
//
// A connection counts from its acceptance until it is closed, its TLS handshake included.
struct ConnectionLimits
{
    // Open connections in total; past it the longest-waiting idle connection makes room, and a
    // new one is refused when every connection is busy with a request.
    int maxConnections = 256;
    // Open connections of one address; past it that address's new connections are refused. A
    // peer's client keeps at most 6 connections to one host.
    int maxConnectionsPerAddress = 32;
    // Connections still in their TLS handshake; past it the oldest handshake of the address that
    // holds the most is dropped.
    int maxHandshakes = 64;
    // Handshakes of one address; past it that address's new connections are refused.
    int maxHandshakesPerAddress = 8;
    // How long a connection may take from its acceptance to the end of its handshake.
    std::chrono::milliseconds handshakeTimeout { 5000 };
};
