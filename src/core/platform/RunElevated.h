#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

// The program and arguments that run the commands one after another in an elevated command
// window that waits for a key at the end.
QString elevatedProgram();
QStringList elevatedArguments(const QStringList &commands);

// Runs the commands elevated and waits for the elevating program to end. Never fails: a program
// that cannot be started is logged.
QCoro::Task<void> runElevated(const QStringList &commands);
