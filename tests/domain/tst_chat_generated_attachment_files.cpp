/*
 * Checks the texts, file names, addresses and preview targets derived from a generated chat
 * attachment. The attachment() helper builds the input from title, address, kind and size, and the
 * free functions and ChatGeneratedAttachmentTarget::resolve() turn it into what is shown, saved or
 * opened. Relative addresses are completed with the API host that initTestCase() sets in
 * HttpUtils, so the address and target tests depend on that call having run first. Apart from this
 * host, the tests share no state.
 */
#include "common/http_utils.h"
#include "domain/models/chat_generated_attachment_files.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

// The enums are used as column types, which Qt Test stores by metatype. The macro has to stand
// outside any namespace, with the full type name, and before the first use of the type.
Q_DECLARE_METATYPE(tvr::ChatGeneratedAttachmentKind)
Q_DECLARE_METATYPE(tvr::ChatGeneratedAttachmentPreviewKind)
Q_DECLARE_METATYPE(tvr::ChatAttachmentIcon)

namespace {

using Kind = ChatGeneratedAttachmentKind;
using PreviewKind = ChatGeneratedAttachmentPreviewKind;

// The id is fixed because the checks here do not look at it. The default size of 0 stands for an
// unknown size, which leaves the size out of the meta line.
ChatGeneratedAttachment attachment(const QString &title, const QString &url, Kind kind, qint64 size = 0)
{
    ChatGeneratedAttachment a;
    a.id = QStringLiteral("a-1");
    a.title = title;
    a.url = url;
    a.kind = kind;
    a.size = size;
    return a;
}

} // namespace

class TstChatGeneratedAttachmentFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others and skips them if it fails, so a rejected host
    // shows up here and not as a series of wrong addresses.
    void initTestCase() { QVERIFY(HttpUtils::setApiHost(QStringLiteral("https://api.test"))); }

    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        const QString chineseDocx = QStringLiteral("https://b.test/files/%E5%B9%B4%E6%8A%A5.docx?v=2");
        // An extension in the title wins over the one in the address, so docx is not appended or
        // swapped in.
        QTest::newRow("title with extension") << "季度报告.pdf" << "https://b.test/x.docx" << Kind::pdf
                                              << "季度报告.pdf";
        QTest::newRow("upper-case extension kept") << " REPORT.PDF " << "" << Kind::pdf << "REPORT.PDF";
        // The last part, c, already counts as an extension, so neither the address nor the kind
        // adds pdf.
        QTest::newRow("two dots, short last part") << "a.b.c" << "https://b.test/x.pdf" << Kind::pdf << "a.b.c";
        // The extension is read from the path without the query, so it is docx and not docx?v=2.
        // It also goes before the kind's own fallback, which would be word.
        QTest::newRow("title takes the url's extension") << "季度报告" << chineseDocx << Kind::word
                                                        << "季度报告.docx";
        QTest::newRow("no title: the decoded segment") << "" << chineseDocx << Kind::word << "年报.docx";
        // The segment abc has no dot and offers no extension, so the kind supplies pdf. The colon
        // is replaced by an underscore.
        QTest::newRow("colon, no dot in url, pdf") << "Q1:summary" << "https://b.test/files/abc" << Kind::pdf
                                                   << "Q1_summary.pdf";
        QTest::newRow("colon, no dot in url, unknown") << "Q1:summary" << "https://b.test/files/abc"
                                                       << Kind::unknown << "Q1_summary.bin";
        // A segment without a dot is not used as a name either; the default name is joined with
        // the kind's fallback extension.
        QTest::newRow("nothing but the kind") << "" << "https://b.test/files/abc" << Kind::markdown
                                              << "AI生成附件.markdown";
        QTest::newRow("relative url") << "" << "/files/note.md" << Kind::markdown << "note.md";
        // verylongext has eleven characters, too many for an extension, so it stays part of the
        // name and txt from the address is appended.
        QTest::newRow("extension over eight characters") << "notes.verylongext" << "https://b.test/n.txt"
                                                         << Kind::text << "notes.verylongext.txt";
        QTest::newRow("path characters") << "a/b\\c*d?e\"f<g>h|i" << "" << Kind::text << "a_b_c_d_e_f_g_h_i.txt";
        // Replacing the slashes leaves one plain file name in which the dots no longer act as path
        // steps. What follows the last dot is not taken as an extension, so txt is added.
        QTest::newRow("climbing out") << "../../etc/passwd" << "" << Kind::text << ".._.._etc_passwd.txt";
        // Splitting comes before decoding: the segment is x%2Fy.pdf, which decodes to x/y.pdf, and
        // the slash set free by this is then replaced.
        QTest::newRow("encoded slash in the segment") << "" << "https://b.test/files/x%2Fy.pdf" << Kind::pdf
                                                      << "x_y.pdf";
        QTest::newRow("blank title, no url, unknown") << "   " << "" << Kind::unknown << "AI生成附件.bin";
    }

    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QCOMPARE(generatedAttachmentFileName(attachment(title, url, kind)), name);
    }

    void sanitizing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("reserved characters") << "a\\b/c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("trimmed") << "  年报.pdf  " << "年报.pdf";
        QTest::newRow("blank") << "   " << "AI生成附件.bin";
        // The slash becomes an underscore, which is not blank, so the default name used in the row
        // above is not needed.
        QTest::newRow("only a slash stays a name") << "/" << "_";
    }

    void sanitizing()
    {
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QCOMPARE(sanitizeFileName(name), cleaned);
    }

    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0B";
        QTest::newRow("negative") << qint64(-5) << "0B";
        QTest::newRow("bytes") << qint64(512) << "512B";
        QTest::newRow("just below a kilobyte") << qint64(1023) << "1023B";
        QTest::newRow("one kilobyte") << qint64(1024) << "1.0KB";
        QTest::newRow("one and a half") << qint64(1536) << "1.5KB";
        // 102400 / 1024 is 100, and from there on the decimal is dropped; smaller values such as
        // 1.5KB keep one.
        QTest::newRow("a hundred kilobytes, no decimals") << qint64(102400) << "100KB";
        QTest::newRow("150KB") << qint64(153600) << "150KB";
        QTest::newRow("2.0MB") << qint64(2097152) << "2.0MB";
        QTest::newRow("one gigabyte") << qint64(1073741824) << "1.0GB";
        // GB is the largest unit, so the number simply grows: 1099511627776 / 1073741824 is 1024.
        QTest::newRow("no unit beyond GB") << qint64(1099511627776) << "1024GB";
        QTest::newRow("1536GB") << qint64(1649267441664) << "1536GB";
    }

    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatFileSize(bytes), text);
    }

    // The type key, label, fallback extension, card title and meta line of each kind.
    void kindTexts_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("meta");
        // The key in capitals reappears in the card title and in the meta line, where the 1536
        // bytes passed by kindTexts() show as 1.5KB.
        QTest::newRow("url") << Kind::url << "url" << "url" << "生成URL附件" << "URL · 1.5KB";
        QTest::newRow("text") << Kind::text << "txt" << "txt" << "生成TXT附件" << "TXT · 1.5KB";
        QTest::newRow("pdf") << Kind::pdf << "pdf" << "pdf" << "生成PDF附件" << "PDF · 1.5KB";
        QTest::newRow("html") << Kind::html << "html" << "html" << "生成HTML附件" << "HTML · 1.5KB";
        QTest::newRow("markdown") << Kind::markdown << "markdown" << "markdown" << "生成MARKDOWN附件"
                                  << "MARKDOWN · 1.5KB";
        QTest::newRow("audio") << Kind::audio << "mp3" << "mp3" << "生成MP3附件" << "MP3 · 1.5KB";
        QTest::newRow("video") << Kind::video << "video" << "video" << "生成VIDEO附件" << "VIDEO · 1.5KB";
        QTest::newRow("word") << Kind::word << "word" << "word" << "生成WORD附件" << "WORD · 1.5KB";
        QTest::newRow("excel") << Kind::excel << "excel" << "excel" << "生成EXCEL附件" << "EXCEL · 1.5KB";
        // The one kind here whose key and extension differ: file is for display and bin for the
        // file name. The card title leaves the type out.
        QTest::newRow("unknown") << Kind::unknown << "file" << "bin" << "生成附件" << "FILE · 1.5KB";
    }

    void kindTexts()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, key);
        QFETCH(QString, extension);
        QFETCH(QString, title);
        QFETCH(QString, meta);
        QCOMPARE(attachmentTypeKey(kind), key);
        QCOMPARE(attachmentFallbackExtension(kind), extension);
        QCOMPARE(attachmentTitle(attachment(QStringLiteral("  "), QString(), kind)), title);
        QCOMPARE(generatedAttachmentMeta(attachment(QString(), QString(), kind, 1536)), meta);
    }

    // With size 0 the meta line is the type alone, with no separator. attachmentTypeLabel() trims
    // and capitalises its key, and a blank key becomes FILE.
    void cardTextsOfAGivenTitleAndUnknownSize()
    {
        const ChatGeneratedAttachment a = attachment(QStringLiteral("  季度纪要  "), QString(), Kind::pdf);
        QCOMPARE(attachmentTitle(a), QStringLiteral("季度纪要"));
        QCOMPARE(generatedAttachmentMeta(a), QStringLiteral("PDF"));
        QCOMPARE(attachmentTypeLabel(QStringLiteral(" docx ")), QStringLiteral("DOCX"));
        QCOMPARE(attachmentTypeLabel(QStringLiteral("  ")), QStringLiteral("FILE"));
    }

    void icons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<ChatAttachmentIcon>("icon");
        QTest::newRow("pdf in capitals") << "PDF" << ChatAttachmentIcon::pdf;
        // Case is ignored but spaces are not, so a key with a leading space misses the pdf entry
        // and gets the general icon.
        QTest::newRow("not trimmed") << " pdf" << ChatAttachmentIcon::file;
        QTest::newRow("xlsx") << "xlsx" << ChatAttachmentIcon::table;
        QTest::newRow("csv") << "csv" << ChatAttachmentIcon::table;
        QTest::newRow("excel key") << "excel" << ChatAttachmentIcon::table;
        QTest::newRow("pptx") << "pptx" << ChatAttachmentIcon::slides;
        QTest::newRow("wps") << "wps" << ChatAttachmentIcon::textDocument;
        QTest::newRow("word key") << "word" << ChatAttachmentIcon::textDocument;
        QTest::newRow("md") << "md" << ChatAttachmentIcon::article;
        QTest::newRow("txt") << "txt" << ChatAttachmentIcon::article;
        QTest::newRow("mp3") << "mp3" << ChatAttachmentIcon::audio;
        QTest::newRow("video key") << "video" << ChatAttachmentIcon::video;
        // The lookup takes both file extensions and kind keys, but for video just the key video
        // matches here; mp4 ends at the general icon.
        QTest::newRow("mp4 is not listed") << "mp4" << ChatAttachmentIcon::file;
        QTest::newRow("url") << "url" << ChatAttachmentIcon::globe;
        QTest::newRow("file key") << "file" << ChatAttachmentIcon::file;
    }

    void icons()
    {
        QFETCH(QString, key);
        QFETCH(ChatAttachmentIcon, icon);
        QCOMPARE(attachmentIcon(key), icon);
    }

    void absoluteUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("absolute");
        QTest::newRow("root-relative path") << "/files/a.pdf" << "https://api.test/files/a.pdf";
        // A path without a leading slash is also resolved from the root of the host, after
        // trimming.
        QTest::newRow("relative path") << " files/a.pdf " << "https://api.test/files/a.pdf";
        // Only the outer spaces go. The escapes %20 and %2B must stay as written, since decoding
        // or encoding them again would change the address, including its query value.
        QTest::newRow("absolute kept as written") << "  https://cdn.test/a%20b.pdf?sig=x%2By "
                                                  << "https://cdn.test/a%20b.pdf?sig=x%2By";
        // The scheme is taken from the API host, here https, while the host in the address is
        // kept.
        QTest::newRow("scheme-relative") << "//cdn.test/x.pdf" << "https://cdn.test/x.pdf";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("unparsable") << "http://[bad" << "";
    }

    void absoluteUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, absolute);
        QCOMPARE(absoluteGeneratedAttachmentUrl(url), absolute);
    }

    void targets_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<PreviewKind>("preview");
        QTest::addColumn<QString>("target");
        const QString web = QStringLiteral("https://cdn.test/f");
        QTest::newRow("text") << web << Kind::text << PreviewKind::markdown << web;
        QTest::newRow("markdown") << web << Kind::markdown << PreviewKind::markdown << web;
        QTest::newRow("html") << web << Kind::html << PreviewKind::web << web;
        QTest::newRow("url") << web << Kind::url << PreviewKind::web << web;
        QTest::newRow("pdf") << web << Kind::pdf << PreviewKind::pdf << web;
        QTest::newRow("audio") << web << Kind::audio << PreviewKind::media << web;
        QTest::newRow("video") << web << Kind::video << PreviewKind::media << web;
        QTest::newRow("word") << web << Kind::word << PreviewKind::office << web;
        QTest::newRow("excel") << web << Kind::excel << PreviewKind::office << web;
        // The address is usable, but the kind has no preview, so the target comes back without an
        // address.
        QTest::newRow("unknown") << web << Kind::unknown << PreviewKind::unsupported << "";
        // A blank address overrides the kind: pdf would have a preview, yet there is nothing to
        // open.
        QTest::newRow("no address") << "  " << Kind::pdf << PreviewKind::unsupported << "";
        QTest::newRow("relative markdown from the API site") << "/files/a.md" << Kind::markdown
                                                             << PreviewKind::markdown << "https://api.test/files/a.md";
        QTest::newRow("plain http") << "http://cdn.test/a.html" << Kind::html << PreviewKind::web
                                    << "http://cdn.test/a.html";
        // Here and in the next two rows the scheme decides before the kind does: file, javascript
        // and ftp give an unsupported target with an empty address, though markdown, url and pdf
        // have previews.
        QTest::newRow("local file") << "file:///etc/passwd" << Kind::markdown << PreviewKind::unsupported << "";
        QTest::newRow("script") << "javascript:alert(1)" << Kind::url << PreviewKind::unsupported << "";
        QTest::newRow("ftp") << "ftp://cdn.test/a.pdf" << Kind::pdf << PreviewKind::unsupported << "";
    }

    void targets()
    {
        QFETCH(QString, url);
        QFETCH(Kind, kind);
        QFETCH(PreviewKind, preview);
        QFETCH(QString, target);
        const ChatGeneratedAttachmentTarget resolved =
            ChatGeneratedAttachmentTarget::resolve(attachment(QStringLiteral("t"), url, kind));
        QCOMPARE(resolved.kind, preview);
        QCOMPARE(resolved.url, target);
    }

    void previewKindTexts()
    {
        // This text carries the enum's type name as a prefix, whereas the Name function below
        // returns the bare value.
        QCOMPARE(chatGeneratedAttachmentPreviewKindText(PreviewKind::markdown),
                 QStringLiteral("ChatGeneratedAttachmentPreviewKind.markdown"));
        QCOMPARE(chatGeneratedAttachmentPreviewKindName(PreviewKind::unsupported), QStringLiteral("unsupported"));
        QCOMPARE(chatGeneratedAttachmentReservedMessage(PreviewKind::media), QStringLiteral("媒体预览功能开发中"));
        QCOMPARE(chatGeneratedAttachmentReservedMessage(PreviewKind::office), QStringLiteral("Office 文件预览功能开发中"));
        QCOMPARE(chatGeneratedAttachmentReservedMessage(PreviewKind::unsupported), QStringLiteral("暂不支持预览该文件"));
        // Markdown has no notice, so an empty text tells a caller that there is no message to
        // show.
        QVERIFY(chatGeneratedAttachmentReservedMessage(PreviewKind::markdown).isEmpty());
    }

    void previewTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("trimmed title") << "  年报 " << "https://b.test/x.pdf" << "年报";
        // The title keeps the segment's percent escapes and only loses the query, unlike
        // generatedAttachmentFileName(), which decodes the segment.
        QTest::newRow("segment as received") << "" << "https://b.test/x/%E5%B9%B4.pdf?a=1" << "%E5%B9%B4.pdf";
        QTest::newRow("relative segment") << "" << "/files/a.md" << "a.md";
        // An address ending in a slash has no last segment, so the default is shown. It has a
        // space after AI, unlike the default file name.
        QTest::newRow("no segment") << "" << "https://b.test/" << "AI 生成附件";
        QTest::newRow("nothing") << " " << "" << "AI 生成附件";
    }

    void previewTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(generatedAttachmentPreviewTitle(attachment(title, url, Kind::pdf)), shown);
    }
};

TVR_TEST_GUILESS_MAIN(TstChatGeneratedAttachmentFiles)
#include "tst_chat_generated_attachment_files.moc"
