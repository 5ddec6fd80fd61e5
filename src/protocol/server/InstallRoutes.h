#pragma once

#include <QString>

class HttpServer;
class RequestHandlers;

// Registers the nine routes of the peer protocol on `router`, each handler given the shared
// handler state and the name, own fingerprint and port the server was started with. JSON bodies
// are capped at 65536 bytes, upload bodies are streamed without a cap, routes without a body
// read none. Other paths and methods get the router's 404 "Route not found".
void installRoutes(RequestHandlers &handlers, const QString &alias, const QString &fingerprint, qint64 port,
    HttpServer &router);
