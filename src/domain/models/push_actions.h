#pragma once

#include "domain/models/push_envelope.h"

#include <QString>

namespace tvr {

// The stock a push action is about.
struct PushStockReference
{
    QString code;
    QString name;

    bool operator==(const PushStockReference &) const = default;
};

// The agent an investor-relations conversation push names.
struct PushAgentInfo
{
    QString id;
    QString name;
    QString modelType;
    QString plugin;
    QString stockCode;
    QString prompt;

    bool operator==(const PushAgentInfo &) const = default;
};

// The push action that opens an investor-relations conversation on the home screen.
struct OpenIrConversation
{
    RawPushEnvelope envelope;
    PushStockReference stock;
    PushAgentInfo agent;
};

} // namespace tvr
