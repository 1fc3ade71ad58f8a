/*
 * Checks the text and HTML rules behind the diagnosis card, and the logo object that turns an
 * address into an image source. Most rules are plain functions called with table rows, so no state
 * passes from one row to the next. The logo settles packaged, inline and ordinary image addresses
 * inside setAddress, whereas a network SVG starts a fetch whose result arrives through the event
 * loop. Each network test declares its own server before the logo, so the logo is destroyed first.
 */
#include "fake_platform.h"
#include "support/test_main.h"
#include "views_models/feed/diagnostic_agent_logo.h"
#include "views_models/feed/diagnostic_card_text.h"
#include "views_models/feed/special_feed_item_card.h"
#include "views_models/workbench/workbench_card_text.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using namespace tvr::diagnostic_card;
using tvr::fake::FakePlatform;
using Reply = tvr::fake::Reply;

// Lets lists of spans be stored in a QVariant, as test columns are. The macro has to stand outside
// any namespace and before the type's first use as a column.
Q_DECLARE_METATYPE(QList<tvr::diagnostic_card::TextSpan>)

namespace {

// Small but complete markup, used both as a server body and, in two encodings, as an inline
// address.
const QString kSvg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");

// Narrows the count to int so that it can be compared directly with int literals.
int countOf(const QString &text, const QString &needle)
{
    return int(text.count(needle));
}

} // namespace

// The diagnosis card's text rules and its logo source.
class TstDiagnosticCardText : public QObject
{
    Q_OBJECT

private slots:
    void expectedTime_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        // Blank input gives a default duration, not an empty text.
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("2分钟");
        // The lead words, the "about" sign after them and the inner space all go: 预计需要约 3 分钟
        // becomes 3分钟.
        QTest::newRow("lead and about") << QStringLiteral("预计需要约 3 分钟") << QStringLiteral("3分钟");
        QTest::newRow("lead without about") << QStringLiteral("预计需要  10分钟") << QStringLiteral("10分钟");
        QTest::newRow("bare number") << QStringLiteral("5") << QStringLiteral("5分钟");
        QTest::newRow("lead before a bare number") << QStringLiteral("预计需要约 5") << QStringLiteral("5分钟");
        // A text that already ends in 分 keeps that unit, so the result is 10分 and not 10分分钟.
        QTest::newRow("lead, minutes abbreviated") << QStringLiteral("预计需要 10 分") << QStringLiteral("10分");
        // Spaces around the hyphen and before the unit are dropped as well.
        QTest::newRow("minutes abbreviated") << QStringLiteral("1 - 2 分") << QStringLiteral("1-2分");
        // The sign 约 is removed after the lead words but kept without them; the missing unit is
        // still added.
        QTest::newRow("about alone stays") << QStringLiteral("约3") << QStringLiteral("约3分钟");
    }
    void expectedTime()
    {
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QCOMPARE(displayExpectedTime(input), shown);
    }

    void reportTitle_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        // The title is trimmed before the suffix is added, so no space ends up in front of 报告.
        QTest::newRow("suffix added") << QStringLiteral(" 每日推送 ") << QStringLiteral("每日推送报告");
        QTest::newRow("already a report") << QStringLiteral("诊断报告") << QStringLiteral("诊断报告");
        // A blank title stays empty instead of turning into the bare suffix.
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
    }
    void reportTitle()
    {
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QCOMPARE(reportTitleWithSuffix(input), shown);
    }

    void coverFit_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("before"); // what the head must be inserted in front of
        QTest::addColumn<QString>("prefix"); // how the result starts
        // The closing tag is found whatever its case and despite the space before the bracket, and
        // it is kept exactly as the page wrote it.
        QTest::newRow("head closes in capitals") << QStringLiteral("<html><head><title>t</title></HEAD ><body>x</body></html>")
                                                 << QStringLiteral("</HEAD >") << QStringLiteral("<html><head><title>");
        // With no head present, a new one goes right after the opening html tag, whose attributes
        // survive.
        QTest::newRow("html tag without head") << QStringLiteral("<HTML lang=\"zh\"><body>x</body></HTML>")
                                               << QStringLiteral("</head><body>x") << QStringLiteral("<HTML lang=\"zh\"><head><meta");
        // A fragment is trimmed and wrapped into a whole document with its own doctype, head and
        // body.
        QTest::newRow("bare fragment") << QStringLiteral("  <div>封面</div> ") << QStringLiteral("</head><body><div>封面</div></body></html>")
                                       << QStringLiteral("<!DOCTYPE html><html><head><meta");
    }
    void coverFit()
    {
        QFETCH(QString, html);
        QFETCH(QString, before);
        QFETCH(QString, prefix);
        const QString fitted = fitDiagnosticCoverHtmlForWebView(html);
        // On failure this prints the first 80 characters of the result, enough to see how the page
        // starts.
        QVERIFY2(fitted.startsWith(prefix), qPrintable(fitted.left(80)));
        // The marker tells how often the page was fitted, and it is what must stay at one when a
        // fitted page comes in again.
        QCOMPARE(countOf(fitted, kCoverFitMarker), 1);
        QVERIFY(fitted.contains(QStringLiteral("overflow: hidden !important;\n")));
        // The style sits right in front of the closing head.
        QVERIFY(fitted.contains(QStringLiteral("</style>\n") + before));
        // Fitting twice changes nothing.
        QCOMPARE(fitDiagnosticCoverHtmlForWebView(fitted), fitted);
        // Blank input gives an empty text, not an empty page wrapped in a document.
        QCOMPARE(fitDiagnosticCoverHtmlForWebView(QStringLiteral("   ")), QString());
    }

    void placeholderSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<TextSpan>>("spans");
        QTest::newRow("one bold word") << QStringLiteral("点击<bold>生成</bold>查看")
                                       << QList<TextSpan>{{QStringLiteral("点击"), false},
                                                          {QStringLiteral("生成"), true},
                                                          {QStringLiteral("查看"), false}};
        // Tags match in any case, and a bold part may run over a line break.
        QTest::newRow("capital tags over lines") << QStringLiteral("<BOLD>a\nb</Bold> c")
                                                 << QList<TextSpan>{{QStringLiteral("a\nb"), true},
                                                                    {QStringLiteral(" c"), false}};
        // A greedy match would make one bold span reaching from a to b with tags inside it.
        // Nothing stands between the two parts, and no empty plain span is put there.
        QTest::newRow("shortest match") << QStringLiteral("<bold>a</bold><bold>b</bold>")
                                        << QList<TextSpan>{{QStringLiteral("a"), true}, {QStringLiteral("b"), true}};
        // Without a closing tag the text is one plain span and the opening tag remains visible.
        QTest::newRow("unclosed stays literal") << QStringLiteral("先<bold>生成")
                                                << QList<TextSpan>{{QStringLiteral("先<bold>生成"), false}};
        // Empty text still gives one plain span, not an empty list.
        QTest::newRow("empty") << QString() << QList<TextSpan>{{QString(), false}};
    }
    void placeholderSpans()
    {
        QFETCH(QString, text);
        QFETCH(QList<TextSpan>, spans);
        QCOMPARE(placeholderTextSpans(text), spans);
    }

    void placeholderRichTextEscapesServerText()
    {
        // The bold pair alone becomes markup. A plain <b> tag, the ampersand and even the <i>
        // inside the bold part come out as entities, so a server text cannot bring in tags of its
        // own.
        const QString rich = placeholderRichText(QStringLiteral("<b>x</b> & <bold><i>y</i></bold>"),
                                                 QStringLiteral("#d97757"));
        QCOMPARE(rich, QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; <span style=\"color:#d97757;font-weight:800\">"
                                      "&lt;i&gt;y&lt;/i&gt;</span>"));
    }

    // The regenerate message: server texts escaped, the time in the colour
    // the view passes (the theme's), never one of its own.
    void confirmationMessageTakesTheColourGiven()
    {
        // The title also gets the 报告 suffix, and the time is shortened from 预计需要约 3 分钟 to 3分钟.
        const QString html = confirmationMessageHtml(QStringLiteral("<i>诊断</i>"), QStringLiteral("预计需要约 3 分钟"),
                                                     QStringLiteral("#dd8669"));
        QVERIFY(html.contains(QStringLiteral("「<b>&lt;i&gt;诊断&lt;/i&gt;报告</b>」")));
        QVERIFY(html.contains(QStringLiteral("<b><font color=\"#dd8669\">3分钟</font></b>")));
        // The word occurs once in the whole message, in the font tag checked above, so no other
        // colour is set.
        QCOMPARE(countOf(html, QStringLiteral("color")), 1);
    }

    // Dark, a cover page gets the dark style once, beside the fit; light, none.
    void coverFitDark_data()
    {
        QTest::addColumn<QString>("html");
        // The page sets its own white background, which gives the order check in coverFitDark
        // something to compare with.
        QTest::newRow("full page") << QStringLiteral("<html><head><style>body{background:#fff}</style></head><body>x</body></html>");
        QTest::newRow("bare fragment") << QStringLiteral("<div>封面</div>");
    }
    void coverFitDark()
    {
        QFETCH(QString, html);
        const QString light = fitDiagnosticCoverHtmlForWebView(html, false);
        QCOMPARE(countOf(light, kCoverDarkMarker), 0);
        const QString dark = fitDiagnosticCoverHtmlForWebView(html, true);
        QCOMPARE(countOf(dark, kCoverFitMarker), 1);
        // For the bare fragment the order check below compares against -1, the result of a search
        // that finds nothing, so this count is what proves the dark style is there.
        QCOMPARE(countOf(dark, kCoverDarkMarker), 1);
        // After the page's own styles, so the turn applies to what they set.
        QVERIFY(dark.indexOf(kCoverDarkMarker) > dark.indexOf(QStringLiteral("body{background")));
        // The dark look comes from an inverting filter, not from replacing the page's colours one
        // by one.
        QVERIFY(dark.contains(QStringLiteral("invert(1)")));
        // Twice changes nothing; a page fitted in light gains only the dark style.
        QCOMPARE(fitDiagnosticCoverHtmlForWebView(dark, true), dark);
        const QString turned = fitDiagnosticCoverHtmlForWebView(light, true);
        QCOMPARE(countOf(turned, kCoverFitMarker), 1);
        QCOMPARE(countOf(turned, kCoverDarkMarker), 1);
    }

    void marqueeDuration_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("ms");
        // Sets the pace the other rows are measured against: about 30 ms for each pixel.
        QTest::newRow("1200 px") << 1200.0 << 36000;
        // At that pace the run would last around 3 seconds, so the lower bound of 6000 ms applies.
        QTest::newRow("100 px clamps up") << 100.0 << 6000;
        // At that pace the run would last around 90 seconds, so the upper bound of 60000 ms
        // applies.
        QTest::newRow("3000 px clamps down") << 3000.0 << 60000;
        // Ordering comparisons with NaN are false, so a plain clamp would let it through; the rule
        // has to catch it and gives the shortest duration.
        QTest::newRow("not finite") << qQNaN() << 6000;
    }
    void marqueeDuration()
    {
        QFETCH(double, width);
        QFETCH(int, ms);
        QCOMPARE(reportMarqueeDurationMs(width, 24), ms);
    }

    void marqueeWidthChange()
    {
        // Differences below half a pixel are ignored: 0.4 is no change, while 0.5 on the next line
        // is one.
        QVERIFY(!isMarqueeWidthChange(300, 300.4));
        QVERIFY(isMarqueeWidthChange(300, 300.5));
        // Going from zero to a real width counts, so a first measurement is noticed.
        QVERIFY(isMarqueeWidthChange(0, 12));
        // A new width of zero, like the infinite one below, is not a usable measurement and does
        // not count as a change.
        QVERIFY(!isMarqueeWidthChange(300, 0));
        QVERIFY(!isMarqueeWidthChange(300, qInf()));
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        // The last path segment wins over the title; it is percent-decoded and the query is left
        // out.
        QTest::newRow("docx segment") << QStringLiteral("标题") << QStringLiteral("https://x.cn/files/%E6%8A%A5%E5%91%8A.docx?sig=1")
                                      << QStringLiteral("报告.docx");
        // Nothing follows the last slash, so the title is used. Whitespace runs shrink to one
        // space and each reserved character turns into an underscore: "a  /  b" becomes "a _ b".
        QTest::newRow("trailing slash takes the title") << QStringLiteral("a  /  b:c*d?e\"f<g>h|i\\j")
                                                        << QStringLiteral("https://x.cn/files/")
                                                        << QStringLiteral("a _ b_c_d_e_f_g_h_i_j");
        QTest::newRow("no address") << QStringLiteral("  合规 \t 报告 ") << QString() << QStringLiteral("合规 报告");
        // Neither the address nor the title gives a name, so the fixed one is used, here without
        // an extension.
        QTest::newRow("blank title") << QStringLiteral("  ") << QStringLiteral("https://x.cn/") << QStringLiteral("report");
    }
    void fileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(reportFileName(title, address), name);
    }

    // The card shares the workbench's rule for what an SVG address is.
    void svgAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("svg");
        // Surrounding space and the case of the scheme do not matter.
        QTest::newRow("data svg") << QStringLiteral(" DATA:image/svg+xml;base64,AAA") << true;
        QTest::newRow("capital extension with query") << QStringLiteral("https://x.cn/a/LOGO.SVG?v=2") << true;
        QTest::newRow("png") << QStringLiteral("https://x.cn/a/logo.png") << false;
        // The extension has to be in the path; one inside the query does not count.
        QTest::newRow("svg in the query only") << QStringLiteral("https://x.cn/a?f=logo.svg") << false;
    }
    void svgAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, svg);
        QCOMPARE(workbench::looksLikeSvg(address), svg);
    }

    void logoSources_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("source");
        QTest::newRow("empty") << QStringLiteral("  ") << QString();
        QTest::newRow("packaged") << QStringLiteral("assets/images/logo.png")
                                  << QStringLiteral("qrc:/qt/qml/TvrTerminal/assets/images/logo.png");
        // A packaged path is checked for existence, so a missing image gives no source instead of
        // a dead address.
        QTest::newRow("packaged missing") << QStringLiteral("assets/images/none.png") << QString();
        // The path starts in the assets folder but climbs out of it, so it is refused.
        QTest::newRow("packaged escaping") << QStringLiteral("assets/../../etc/passwd") << QString();
        // An ordinary network image is passed on unchanged, and the loading check below shows that
        // nothing is fetched for it.
        QTest::newRow("network image") << QStringLiteral("https://x.cn/logo.png") << QStringLiteral("https://x.cn/logo.png");
        QTest::newRow("file scheme") << QStringLiteral("file:///etc/logo.png") << QString();
        // Percent-encoded markup is decoded and encoded again as base64, so both inline spellings
        // end in the same source.
        QTest::newRow("inline svg")
            << QStringLiteral("data:image/svg+xml;utf8,") + QString::fromLatin1(QUrl::toPercentEncoding(kSvg))
            << QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(kSvg.toUtf8().toBase64());
        QTest::newRow("inline svg in base64")
            << QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(kSvg.toUtf8().toBase64())
            << QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(kSvg.toUtf8().toBase64());
        QTest::newRow("inline png") << QStringLiteral("data:image/png;base64,AAAA") << QString();
        // An SVG media type is not enough; the payload has to contain markup.
        QTest::newRow("inline svg without markup") << QStringLiteral("data:image/svg+xml;base64,aGVsbG8=") << QString();
    }
    void logoSources()
    {
        QFETCH(QString, address);
        QFETCH(QString, source);
        DiagnosticAgentLogo logo;
        logo.setAddress(address);
        QCOMPARE(logo.source().toString(), source);
        // These addresses are settled inside setAddress, which is why the source can be read
        // straight away.
        QVERIFY(!logo.loading());
        // Only our own images (white marks) ask for the brand-coloured badge.
        QCOMPARE(logo.packaged(), source.startsWith(QStringLiteral("qrc:")));
    }

    void networkSvg_data()
    {
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("xml declaration then svg") << QByteArray("ok") << true;
        QTest::newRow("not found") << QByteArray("missing") << false;
        QTest::newRow("plain text") << QByteArray("text") << false;
        QTest::newRow("empty body") << QByteArray("empty") << false;
        QTest::newRow("too large") << QByteArray("large") << false;
        QTest::newRow("time-out") << QByteArray("hang") << false;
    }
    void networkSvg()
    {
        QFETCH(QByteArray, route);
        QFETCH(bool, drawn);
        FakePlatform platform;
        QVERIFY(platform.start());
        // Leading spaces and an XML declaration come before the svg tag, so a check that the body
        // starts with that tag would wrongly reject it.
        const QByteArray svgBody = "  <?xml version=\"1.0\"?>\n" + kSvg.toUtf8() + "\n";
        platform.setReply("GET", QStringLiteral("/logo/ok.svg"), Reply::json(svgBody));
        // The body is valid markup, so the status alone has to cause the rejection.
        platform.setReply("GET", QStringLiteral("/logo/missing.svg"), Reply::httpStatus(404, kSvg.toUtf8()));
        platform.setReply("GET", QStringLiteral("/logo/text.svg"), Reply::json("not an image"));
        platform.setReply("GET", QStringLiteral("/logo/empty.svg"), Reply::json("   "));
        // The padding by itself fills the limit; the two tags add 11 bytes and push the body over
        // it.
        platform.setReply("GET", QStringLiteral("/logo/large.svg"),
                          Reply::json("<svg>" + QByteArray(DiagnosticAgentLogo::kMaxSvgBytes, ' ') + "</svg>"));
        platform.setReply("GET", QStringLiteral("/logo/hang.svg"), Reply::hang());

        DiagnosticAgentLogo logo;
        // The hanging route never answers, so this limit is what ends that row, well inside the
        // 5000 ms wait below.
        logo.setFetchLimit(std::chrono::milliseconds(300));
        QSignalSpy changed(&logo, &DiagnosticAgentLogo::sourceChanged);
        // toLower() binds to the suffix alone, so the route ok requests /logo/ok.svg?v=1, an SVG
        // address with a query.
        logo.setAddress(platform.baseUrl().toString() + QStringLiteral("/logo/") + QString::fromLatin1(route)
                        + QStringLiteral(".SVG?v=1").toLower());
        // The fetch begins inside setAddress, and the source stays empty until the body has been
        // accepted.
        QVERIFY(logo.loading());
        QVERIFY(logo.source().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!logo.loading(), 5000);
        QCOMPARE(logo.source().toString().startsWith(QStringLiteral("data:image/svg+xml;base64,")), drawn);
        if (drawn) {
            // The payload is the part after the comma; decoding it shows that real markup was
            // kept.
            const QByteArray decoded = QByteArray::fromBase64(logo.source().toString().section(QLatin1Char(','), 1).toLatin1());
            QVERIFY(decoded.contains("<svg"));
        }
    }

    // Four kinds have a workbench variant. The three in the loop must throw, so a wrong kind is
    // noticed instead of silently getting some variant.
    void agentWorkbenchVariants()
    {
        QCOMPARE(agentWorkbenchVariantFor(SpecialFeedItemKind::InvestorRelations), AgentWorkbenchVariant::investorRelations);
        QCOMPARE(agentWorkbenchVariantFor(SpecialFeedItemKind::InformationDisclosure),
                 AgentWorkbenchVariant::disclosureCompliance);
        QCOMPARE(agentWorkbenchVariantFor(SpecialFeedItemKind::SentimentMonitoring),
                 AgentWorkbenchVariant::sentimentMonitoring);
        QCOMPARE(agentWorkbenchVariantFor(SpecialFeedItemKind::IntelligenceMining), AgentWorkbenchVariant::intelligenceMining);
        for (const SpecialFeedItemKind kind : {SpecialFeedItemKind::DiagnosticLinkCompliance,
                                               SpecialFeedItemKind::MarketValueManagement,
                                               SpecialFeedItemKind::ValueCommunicationWorkbench}) {
            try {
                agentWorkbenchVariantFor(kind);
                // Reached when no exception was thrown, which is the failure this loop looks for.
                QFAIL("not an agent workbench kind");
            } catch (const std::invalid_argument &error) {
                QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("kind")));
                QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("不是智能体工作台卡片")));
            }
        }
    }

    // A new address while a fetch runs: the late reply of the old one is dropped.
    void lateSvgReplyIsDropped()
    {
        FakePlatform platform;
        QVERIFY(platform.start());
        platform.setReply("GET", QStringLiteral("/slow.svg"), Reply::json(kSvg.toUtf8()));
        DiagnosticAgentLogo logo;
        logo.setAddress(platform.baseUrl().toString() + QStringLiteral("/slow.svg"));
        QVERIFY(logo.loading());
        // This address needs no fetch, so its source is set at once; a late reply to the first
        // address must not overwrite it.
        logo.setAddress(QStringLiteral("https://x.cn/logo.png"));
        // Waiting for the server to see the request proves that one was really under way;
        // otherwise the final check would show nothing.
        QTRY_COMPARE(platform.requestsTo(QStringLiteral("/slow.svg")).size(), 1);
        // The reply on loopback arrives long before this.
        QTest::qWait(300);
        QCOMPARE(logo.source().toString(), QStringLiteral("https://x.cn/logo.png"));
    }
};

TVR_TEST_MAIN(TstDiagnosticCardText)
#include "tst_diagnostic_card_text.moc"
