#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tvr {

// One local file to upload as chat material.
struct ChatUploadInput
{
    QString title; // the file name
    qint64 size = 0; // bytes
    QString path;    // local file path
    std::optional<QString> stockCode; // none: the bound company's
    std::optional<QString> agentId;   // none: the selected global agent
    int uploadType = 1;

    // The text after the title's last ".", lower-cased; empty without one.
    QString extension() const;
    bool hasContent() const { return !path.isEmpty(); }
};

// What may be uploaded. The file pickers filter on the same extensions.
class ChatUploadPolicy
{
public:
    static constexpr qint64 kMaxBytes = 100LL * 1024 * 1024;
    static const QStringList &acceptedExtensions();

    // The reason the input is refused, or none when it may be uploaded.
    static std::optional<QString> validate(const ChatUploadInput &input);
};

} // namespace tvr
