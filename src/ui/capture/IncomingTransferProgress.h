#pragma once

#include "core/records/ReceiveSessionState.h"

class TransferProgressNotifier;

// How far the incoming transfer has come as a whole, from 0 to 1: each file's progress weighted by
// its size. Skipped files add nothing to the total; a transfer of nothing stands at 0.
double incomingTransferProgress(const ReceiveSessionState &session, const TransferProgressNotifier &progress);
