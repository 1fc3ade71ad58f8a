#pragma once

#include "common/http_utils.h"
#include "common/json.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace tvr::test {

// The fake platform on loopback as the API host, over a throw-away session:
// what tests of services, repositories and screens that talk to the network
// start from.
class LoopbackApi
{
public:
    // A fresh session, the platform listening, the client pointed at it.
    [[nodiscard]] bool start()
    {
        sandbox.reset();
        return platform.start() && HttpUtils::setApiHost(platform.baseUrl().toString());
    }

    // Nothing scripted, nothing recorded.
    void clear()
    {
        platform.clearReplies();
        platform.clearRequests();
    }

    // `json` as the whole reply to POSTs to `path`.
    void replyJson(const QString &path, const QByteArray &json)
    {
        platform.setReply("POST", path, fake::Reply::json(json));
    }

    SessionSandbox sandbox;
    fake::FakePlatform platform;
};

// The JSON body a request carried.
inline Json bodyJson(const fake::RecordedRequest &request)
{
    return Json::parse(request.body.toStdString());
}

// The first `count` keys of a sent body with their values: the operation's own
// parameters, which the client sends before the session and signature ones.
inline Json leadingParams(const Json &sent, std::size_t count)
{
    Json lead = Json::object();
    std::size_t i = 0;
    for (auto it = sent.begin(); it != sent.end() && i < count; ++it, ++i)
        lead[it.key()] = it.value();
    return lead;
}

} // namespace tvr::test
