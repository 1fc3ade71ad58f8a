#pragma once

#include "common/http_utils.h"
#include "common/json.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

inline const QString kBadEnvelopeMessage = QStringLiteral("接口返回格式异常");

// Sends a POST whose whole envelope comes back as an envelope result holding
// an object; a reply of any other shape becomes the failure `badReplyMessage`.
// `send` is copied into the call, so its owner may go away while the call waits.
QCoro::Task<HttpResult> requestEnvelope(HttpRequestFunction send, QString path, Json params,
                                        QString badReplyMessage = kBadEnvelopeMessage);

} // namespace tvr
