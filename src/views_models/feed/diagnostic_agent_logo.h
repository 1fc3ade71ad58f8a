#pragma once

#include "common/latest_request.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

namespace tvr {

// Where the diagnosis card's agent logo comes from. An SVG on the web is
// fetched here (time and size capped) and handed to the view as a data URL,
// an inline "data:" SVG is decoded locally, an "assets/" name is looked up
// only among our own resources, any other http(s) address is a network
// image. Every other case, and every failure, leaves `source` empty: the view
// shows its fallback icon.
class DiagnosticAgentLogo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    // True while an SVG fetch is pending.
    Q_PROPERTY(bool loading READ loading NOTIFY sourceChanged)
    // True for one of our own images: a white mark meant for the brand colour.
    Q_PROPERTY(bool packaged READ packaged NOTIFY sourceChanged)

public:
    static constexpr std::chrono::milliseconds kFetchLimit{8000};
    static constexpr qint64 kMaxSvgBytes = 1024 * 1024;

    explicit DiagnosticAgentLogo(QObject *parent = nullptr);

    QString address() const { return m_address; }
    void setAddress(const QString &address);
    QUrl source() const { return m_source; }
    bool loading() const { return m_loading; }
    bool packaged() const { return m_source.scheme() == QLatin1String("qrc"); }

    // Tests shorten the fetch limit.
    void setFetchLimit(std::chrono::milliseconds limit) { m_fetchLimit = limit; }

    // The packaged image for an "assets/" name, or an empty URL.
    static QUrl packagedImageUrl(const QString &name);

signals:
    void addressChanged();
    void sourceChanged();

private:
    void resolve();
    QCoro::Task<void> fetchSvg(QUrl url);
    void setSource(const QUrl &source, bool loading);

    QString m_address;
    QUrl m_source;
    bool m_loading = false;
    // A new address makes an SVG still on its way stale.
    LatestRequest m_fetches{this};
    std::chrono::milliseconds m_fetchLimit = kFetchLimit;
};

} // namespace tvr
