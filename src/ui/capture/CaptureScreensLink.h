#pragma once

class QQmlEngine;
struct QmlBridgeContext;

// Gives the capture roads the screens of this engine: its navigator, its notices' conditions and
// the desktop window, until the engine goes.
void linkCaptureScreens(QQmlEngine &engine, const QmlBridgeContext &context);
