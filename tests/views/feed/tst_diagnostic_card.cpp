#include "design/tvr_design_qml.h"
#include "domain/models/diagnostic_link_compliance_card_data.h"
#include "support/colour_contrast.h"
#include "support/quick_items.h"
#include "support/web_view_test_main.h"
#include "views/app/app_qml_types.h"
#include "views/app/web_view_profile_provider.h"
#include "views_models/feed/diagnostic_card_view_model.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScopeGuard>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

namespace {

// A diagnosis item with a report in both sections, a cover page, one button
// of each routing kind and two tracked reports (one with an address). The
// address escapes its slashes: moc reads "//" in a raw string as a comment.
FeedItem diagnosisItem()
{
    const Json data = Json::parse(R"json({
      "card_key": " Opinion_Analysis ",
      "agent": {"name": "链接合规诊断助手", "desc": "检查公告与问答中的外部链接", "logo": ""},
      "diagnosis_card": {"placeholder": {"html": "<p>封面</p>", "ext": {"report_id": "r-cover"}}},
      "sections": [
        {"title": "诊断链接合规结果", "summary": "外部链接 214 条，失效 3 条。", "time": "2026-12-14 09:40",
         "ext": {"report_id": "r-diag"},
         "buttons": [
           {"key": "view", "label": "查阅报告"},
           {"key": "generate", "label": "重新生成", "is_generating": true, "ext": {"task_id": "t-1"}},
           {"key": "ask_ai", "label": "问AI", "kind": "ai", "target": "ask_ai", "ext": {"question": "有何风险？"}},
           {"key": "share", "label": "分享到投资者关系平台", "enabled": false}
         ]},
        {"title": "每日推送", "summary": "今日新增公告 2 份。", "time": "2026-12-14 08:00",
         "ext": {"report_id": "r-push"},
         "buttons": [
           {"key": "view", "label": "查阅"},
           {"key": "book_roadshow", "label": "预约路演", "enabled": false}
         ]}
      ],
      "bottom": {"items": [
        {"id": "t-1", "title": "链接合规整改清单（第 12 期，含互动平台历史回复）", "time": "12-13", "stock_code": "600519", "url": ""},
        {"id": "t-2", "title": "互动平台外链核查结果（十二月）", "time": "12-12", "stock_code": "600519", "url": "https:\/\/x.cn/r.pdf"}
      ]},
      "stats": [{"label": "已跟踪", "value": 12, "unit": "天"}],
      "tags": [{"label": "低风险"}]
    })json");
    FeedItem item;
    item.feedItemId = QStringLiteral("diag-1");
    item.objectType = QStringLiteral("aggregate_card");
    item.contentSubtype = QStringLiteral("diagnostic_link_compliance");
    item.data = data;
    return item;
}

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QColor colourOf(QQuickItem *item)
{
    return item ? item->property("color").value<QColor>() : QColor();
}

// Every item named `name` at or below `item`.
void collectItems(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name)
        found.append(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectItems(child, name, found);
}

// The views a card makes one of per tag, button and tracked report (the
// marquee shows each report twice: the row and its copy), by the text each shows.
struct RepeatedParts
{
    QList<QPointer<QQuickItem>> items;
    QStringList texts;

    static RepeatedParts of(QQuickItem *view)
    {
        RepeatedParts parts;
        const QList<QQuickItem *> below = test::itemsBelow(view);
        for (QQuickItem *item : below) {
            const QString name = item->objectName();
            QString text;
            if (name == QLatin1String("diagnostic-block-tag"))
                text = QStringLiteral("tag ") + findItem(item, QStringLiteral("diagnostic-block-tag-text"))->property("text").toString();
            else if (name.startsWith(QLatin1String("diagnosis-action-")) && name != QLatin1String("diagnosis-action-spinner")
                     && name != QLatin1String("diagnosis-action-label"))
                text = QStringLiteral("button %1 %2 %3")
                           .arg(name, item->property("label").toString(),
                                item->property("generating").toBool() ? QStringLiteral("generating") : QString());
            else if (name.startsWith(QLatin1String("diagnostic-report-item-")))
                text = QStringLiteral("report ") + item->property("title").toString();
            else
                continue;
            parts.items.append(item);
            parts.texts.append(text.trimmed());
        }
        parts.texts.sort();
        return parts;
    }

    // Of `after`'s views, those that are not views of this.
    int madeIn(const RepeatedParts &after) const
    {
        int made = 0;
        for (const QPointer<QQuickItem> &item : after.items)
            made += std::none_of(items.begin(), items.end(), [&](const QPointer<QQuickItem> &kept) {
                return kept && kept == item;
            });
        return made;
    }
};

} // namespace

// The diagnosis card as the feed list shows it: where each tap ends, the
// width at which cover and blocks stand side by side, and what stops when the
// card leaves the screen.
class TstDiagnosticCard : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;
    DiagnosticCardViewModel m_card;
    QList<FeedItemActionContext> m_actions;
    QStringList m_sections;
    int m_roadshows = 0;
    QStringList m_addresses;
    QList<InvestorKnowledgeListTarget::Kind> m_knowledgeLists;
    std::unique_ptr<QQuickItem> m_view;
    // Cover web views keep their data in memory.
    WebViewProfileProvider m_webViewProfiles{QString()};

    std::unique_ptr<QQuickItem> createView(qreal width, DiagnosticCardViewModel *card = nullptr, bool inView = false)
    {
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/special/DiagnosticLinkComplianceCard.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("card"), QVariant::fromValue(card ? card : &m_card)}, {QStringLiteral("inView"), inView}}));
        if (!object) {
            qWarning() << component.errorString();
            return {};
        }
        auto *item = qobject_cast<QQuickItem *>(object.release());
        item->setParentItem(m_window.contentItem());
        item->setWidth(width);
        // Positioners lay out in the next frame's polish: render one, so the
        // first tap does not land on blocks still stacked at one place.
        m_window.grabWindow();
        item->setHeight(item->implicitHeight());
        return std::unique_ptr<QQuickItem>(item);
    }

    void click(QQuickItem *item)
    {
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, sceneRect(item).center().toPoint());
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        AppQmlInstances instances;
        instances.webViewProfiles = &m_webViewProfiles;
        AppQmlInstances::install(instances);
        m_window.resize(1000, 1400);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        m_card.setHandlers({
            [this](const FeedItemActionContext &context, const QString &section) {
                m_actions.append(context);
                m_sections.append(section);
            },
            [this] { ++m_roadshows; },
            [] {},
            [this](const InvestorKnowledgeListTarget &target) { m_knowledgeLists.append(target.kind); },
            [this](const QString &title, const QString &url) { m_addresses.append(title + QLatin1Char('|') + url); },
        });
        const FeedItem item = diagnosisItem();
        m_card.setCard(item, DiagnosticLinkComplianceCardData::fromFeedItem(item));
        m_view = createView(900);
        QVERIFY(m_view);
    }

    void init()
    {
        m_actions.clear();
        m_sections.clear();
        m_roadshows = 0;
        m_addresses.clear();
        m_knowledgeLists.clear();
    }

    // Each tap hands the card's item and the right action to the handler.
    void tapsReachTheHandler_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("actionTarget");
        QTest::addColumn<QByteArray>("ext");
        QTest::addColumn<QString>("section");
        QTest::newRow("diagnosis description") << "diagnostic-block-diagnosis-description" << "view_report" << "navigate"
                                               << "report_preview" << QByteArray(R"({"report_id":"r-diag"})")
                                               << "diagnosis";
        QTest::newRow("daily push block") << "diagnostic-block-daily_push-title" << "view_report" << "navigate"
                                          << "report_preview" << QByteArray(R"({"report_id":"r-push"})")
                                          << "daily_push";
        QTest::newRow("daily push description") << "diagnostic-block-daily_push-description" << "view_report"
                                                << "navigate" << "report_preview"
                                                << QByteArray(R"({"report_id":"r-push"})") << "daily_push";
        QTest::newRow("cover") << "diagnostic-cover-tap" << "view_report" << "navigate" << "report_preview"
                               << QByteArray(R"({"report_id":"r-cover"})") << "diagnosis";
        QTest::newRow("button") << "diagnosis-action-diagnosis-ask_ai" << "ask_ai" << "ai" << "ask_ai"
                                << QByteArray(R"({"question":"有何风险？"})") << "diagnosis";
        QTest::newRow("tracked report without address") << "diagnostic-report-item-0" << "view_report" << "navigate"
                                                        << "report_preview"
                                                        << QByteArray(R"({"id":"t-1","stock_code":"600519"})")
                                                        << "diagnosis";
    }
    void tapsReachTheHandler()
    {
        QFETCH(QString, target);
        QFETCH(QString, key);
        QFETCH(QString, kind);
        QFETCH(QString, actionTarget);
        QFETCH(QByteArray, ext);
        QFETCH(QString, section);
        QQuickItem *item = findItem(m_view.get(), target);
        QVERIFY2(item, qPrintable(target));
        click(item);
        QTRY_COMPARE(m_actions.size(), 1);
        const FeedItemActionContext &context = m_actions.first();
        QCOMPARE(context.item.feedItemId, QStringLiteral("diag-1"));
        QCOMPARE(context.action.key, key);
        QCOMPARE(context.action.kind, kind);
        QCOMPARE(context.action.target, actionTarget);
        QCOMPARE(context.action.ext, Json::parse(ext.constData()));
        QCOMPARE(m_sections, QStringList{section});
        QCOMPARE(m_roadshows, 0);
    }

    // "book_roadshow" opens the dialog even when disabled and never reaches
    // the handler; a generating button and a disabled one do nothing.
    void buttonsThatDoNotDispatch_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("roadshows");
        QTest::newRow("disabled roadshow") << "diagnosis-action-daily_push-book_roadshow" << 1;
        QTest::newRow("generating") << "diagnosis-action-diagnosis-generate" << 0;
        QTest::newRow("disabled") << "diagnosis-action-diagnosis-share" << 0;
    }
    void buttonsThatDoNotDispatch()
    {
        QFETCH(QString, target);
        QFETCH(int, roadshows);
        QQuickItem *button = findItem(m_view.get(), target);
        QVERIFY2(button, qPrintable(target));
        click(button);
        QTRY_COMPARE(m_roadshows, roadshows);
        QTest::qWait(50);
        QVERIFY(m_actions.isEmpty());
    }

    // A disabled action looks disabled (the palette's disabled fill and text);
    // a roadshow button acts whatever its flag says, so it looks enabled.
    void disabledButtonsLookDisabled_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("greyed");
        QTest::newRow("disabled") << "diagnosis-action-diagnosis-share" << true;
        QTest::newRow("enabled") << "diagnosis-action-diagnosis-ask_ai" << false;
        QTest::newRow("disabled roadshow") << "diagnosis-action-daily_push-book_roadshow" << false;
    }
    void disabledButtonsLookDisabled()
    {
        QFETCH(QString, target);
        QFETCH(bool, greyed);
        const TvrPalette &palette = DesignState::instance().palette();
        QQuickItem *button = findItem(m_view.get(), target);
        QVERIFY2(button, qPrintable(target));
        QQuickItem *label = findItem(button, QStringLiteral("diagnosis-action-label"));
        QCOMPARE(colourOf(button) == palette.disabledBackground, greyed);
        QCOMPARE(colourOf(label) == palette.disabledText, greyed);
        QCOMPARE(colourOf(label) == palette.textPrimary, !greyed);
    }

    // At the width the feed gives the card on a 1440 desktop, the blocks'
    // 40 % column cuts no caption: a long one takes a row of its own.
    void buttonCaptionsAreNotCut()
    {
        std::unique_ptr<QQuickItem> view = createView(640);
        QVERIFY(view);
        QVERIFY(findItem(view.get(), QStringLiteral("diagnostic-card-body-desktop")));
        QList<QQuickItem *> labels;
        collectItems(view.get(), QStringLiteral("diagnosis-action-label"), labels);
        QCOMPARE(labels.size(), 4);
        for (QQuickItem *label : std::as_const(labels))
            QVERIFY2(!label->property("truncated").toBool(), qPrintable(label->property("text").toString()));
        QQuickItem *wide = findItem(view.get(), QStringLiteral("diagnosis-action-diagnosis-share"));
        QQuickItem *blocks = findItem(view.get(), QStringLiteral("diagnostic-block-diagnosis"));
        QVERIFY(wide->width() > blocks->width() / 2);
    }

    // A block title that fits its row stays on one line: its width was taken
    // from font metrics, which miss what a synthetic weight adds, and the
    // daily push title broke after its third character.
    void shortBlockTitlesKeepOneLine()
    {
        std::unique_ptr<QQuickItem> view = createView(640);
        QVERIFY(view);
        for (const char *name : {"diagnostic-block-diagnosis-title", "diagnostic-block-daily_push-title"}) {
            QQuickItem *title = findItem(view.get(), QString::fromLatin1(name));
            QVERIFY2(title, name);
            QCOMPARE(title->property("lineCount").toInt(), 1);
        }
    }

    // Side by side the cover fills the row beside the blocks, top to bottom.
    void coverFillsTheRow()
    {
        std::unique_ptr<QQuickItem> view = createView(640);
        QVERIFY(view);
        QQuickItem *cover = findItem(view.get(), QStringLiteral("diagnostic-cover-panel"));
        QQuickItem *body = findItem(view.get(), QStringLiteral("diagnostic-card-body-desktop"));
        QQuickItem *blocks = findItem(view.get(), QStringLiteral("diagnostic-card-blocks"));
        QVERIFY(blocks->implicitHeight() > view->property("coverHeight").toReal());
        QCOMPARE(cover->y(), 0.0);
        QCOMPARE(cover->height(), body->height());
    }

    // Side by side a cover page ends with its content once the page reports
    // it: the panel's bottom is its page's last element's bottom, however
    // tall the blocks beside it; a page taller than the blocks sets the row.
    void coverEndsWithItsPage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("pageHeight"); // where its last element ends
        QTest::newRow("shorter than the blocks") << "<div style=\"height:137px;background:#e8ddd4\"></div>" << 137;
        QTest::newRow("taller than the blocks") << "<div style=\"height:760px;background:#e8ddd4\"></div>" << 760;
        QTest::newRow("first child's top margin")
            << "<div style=\"margin-top:16px;height:100px;background:#e8ddd4\"></div>" << 116;
    }
    void coverEndsWithItsPage()
    {
        QFETCH(QString, html);
        QFETCH(int, pageHeight);
        FeedItem item = diagnosisItem();
        item.data["diagnosis_card"]["placeholder"]["html"] = html.toStdString();
        DiagnosticCardViewModel card;
        card.setCard(item, DiagnosticLinkComplianceCardData::fromFeedItem(item));
        std::unique_ptr<QQuickItem> view = createView(900, &card, true);
        QVERIFY(view);
        QQuickItem *cover = findItem(view.get(), QStringLiteral("diagnostic-cover-panel"));
        QQuickItem *body = findItem(view.get(), QStringLiteral("diagnostic-card-body-desktop"));
        QQuickItem *blocks = findItem(view.get(), QStringLiteral("diagnostic-card-blocks"));
        QVERIFY(cover && body && blocks);
        QTRY_VERIFY_WITH_TIMEOUT(cover->property("contentHeight").toReal() > 0, 30000);
        const qreal pageBottom = sceneRect(cover).top() + pageHeight;
        QVERIFY2(qAbs(sceneRect(cover).bottom() - pageBottom) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(sceneRect(cover).bottom()).arg(pageBottom)));
        QCOMPARE(cover->y(), 0.0);
        QCOMPARE(body->height(), std::max<qreal>(cover->height(), blocks->implicitHeight()));
        if (pageHeight < blocks->implicitHeight())
            QVERIFY(cover->height() < body->height());
    }

    // A cover page drawn for a light ground (a white panel, a band in the
    // body's dark text colour) follows the theme: dark, the panel is dark and
    // the band light, as far apart as before.
    void coverFollowsTheTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void coverFollowsTheTheme()
    {
        QFETCH(bool, dark);
        DesignState::instance().setDark(dark);
        const auto restore = qScopeGuard([] { DesignState::instance().setDark(false); });
        FeedItem item = diagnosisItem();
        item.data["diagnosis_card"]["placeholder"]["html"] =
            "<div style=\"height:100px;background:#fff\"></div><div style=\"height:100px;background:#2a2723\"></div>";
        DiagnosticCardViewModel card;
        card.setCard(item, DiagnosticLinkComplianceCardData::fromFeedItem(item));
        std::unique_ptr<QQuickItem> view = createView(900, &card, true);
        QVERIFY(view);
        QQuickItem *cover = findItem(view.get(), QStringLiteral("diagnostic-cover-panel"));
        QVERIFY(cover);
        QTRY_VERIFY_WITH_TIMEOUT(cover->property("contentHeight").toReal() > 0, 30000);
        const QPoint panel = (sceneRect(cover).topLeft() + QPointF(40, 50)).toPoint();
        const QPoint band = (sceneRect(cover).topLeft() + QPointF(40, 150)).toPoint();
        // The page paints after it reports its height: waited for until the
        // panel and the band differ.
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = m_window.grabWindow(), test::contrastRatio(shot.pixelColor(panel), shot.pixelColor(band)) > 2),
                                 30000);
        const QColor panelColour = shot.pixelColor(panel);
        const QColor bandColour = shot.pixelColor(band);
        const qreal lightness = test::relativeLuminance(panelColour);
        QVERIFY2(dark ? lightness < 0.05 : lightness > 0.9, qPrintable(panelColour.name()));
        const qreal ratio = test::contrastRatio(panelColour, bandColour);
        QVERIFY2(ratio >= 7, qPrintable(QStringLiteral("%1 on %2: %3").arg(bandColour.name(), panelColour.name()).arg(ratio)));
    }

    // Dark theme: the tags keep their accent text legible on their fill
    // (a translucent accent laid on the block).
    void tagsLegibleInTheDark()
    {
        DesignState::instance().setDark(true);
        const auto restore = qScopeGuard([] { DesignState::instance().setDark(false); });
        QQuickItem *block = findItem(m_view.get(), QStringLiteral("diagnostic-block-diagnosis"));
        // The block's fill eases into the dark one.
        QTRY_COMPARE(colourOf(block), DesignState::instance().palette().surfaceMuted);
        QQuickItem *tag = findItem(block, QStringLiteral("diagnostic-block-tag"));
        QVERIFY(tag);
        const QColor ground = test::over(colourOf(tag), colourOf(block));
        const qreal ratio = test::contrastRatio(colourOf(findItem(tag, QStringLiteral("diagnostic-block-tag-text"))),
                                                ground);
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }

    // The packaged logo is a white mark: it sits on the brand colour, never
    // straight on a light card; another image has no badge.
    void packagedLogoOnABadge_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("badge");
        QTest::newRow("packaged") << "assets/images/logo.png" << true;
        QTest::newRow("none") << "" << false;
    }
    void packagedLogoOnABadge()
    {
        QFETCH(QString, address);
        QFETCH(bool, badge);
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/special/DiagnosticAgentLogo.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("address"), address}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *logo = qobject_cast<QQuickItem *>(object.get());
        logo->setParentItem(m_window.contentItem());
        logo->setSize(QSizeF(52, 52));
        QQuickItem *image = findItem(logo, QStringLiteral("diagnostic-agent-logo-image"));
        QTRY_COMPARE(image->isVisible(), badge);
        QQuickItem *plate = findItem(logo, QStringLiteral("diagnostic-agent-logo-badge"));
        QCOMPARE(plate->isVisible(), badge);
        if (badge) {
            QCOMPARE(colourOf(plate), DesignState::instance().palette().accent);
            const QRectF mark = image->mapRectToItem(plate, QRectF(0, 0, image->width(), image->height()));
            QVERIFY(QRectF(0, 0, plate->width(), plate->height()).contains(mark));
        }
    }

    void viewButtonsAreNotShown()
    {
        QVERIFY(!findItem(m_view.get(), QStringLiteral("diagnosis-action-diagnosis-view")));
        QVERIFY(findItem(m_view.get(), QStringLiteral("diagnostic-block-diagnosis-generating"))->isVisible());
        QVERIFY(!findItem(m_view.get(), QStringLiteral("diagnostic-block-daily_push-generating"))->isVisible());
    }

    // Only the generating button shows its spinner, and a ring draws through
    // a layer only while shown and where the renderer needs one for smooth
    // edges: the software renderer would redraw the layer in every frame.
    void onlyTheGeneratingButtonShowsASpinner()
    {
        QList<QQuickItem *> spinners;
        collectItems(m_view.get(), QStringLiteral("diagnosis-action-spinner"), spinners);
        QVERIFY(spinners.size() > 1);
        QQuickItem *button = findItem(m_view.get(), QStringLiteral("diagnosis-action-diagnosis-generate"));
        QVERIFY(button);
        const bool software = m_window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        int shown = 0;
        for (QQuickItem *spinner : std::as_const(spinners)) {
            const bool visible = spinner->isVisible();
            shown += visible ? 1 : 0;
            QCOMPARE(visible, button->isAncestorOf(spinner));
            QCOMPARE(spinner->property("layer").value<QObject *>()->property("enabled").toBool(), visible && !software);
        }
        QCOMPARE(shown, 1);
    }

    void trackedReportWithAddressAndMore()
    {
        click(findItem(m_view.get(), QStringLiteral("diagnostic-report-item-1")));
        QTRY_COMPARE(m_addresses, QStringList{QStringLiteral("互动平台外链核查结果（十二月）|https://x.cn/r.pdf")});
        click(findItem(m_view.get(), QStringLiteral("diagnostic-tracked-reports-more")));
        QTRY_COMPARE(m_knowledgeLists.size(), 1);
        QCOMPARE(m_knowledgeLists.first(), InvestorKnowledgeListTarget::Kind::opinionNegative);
        QVERIFY(m_actions.isEmpty());
    }

    // A card view given another card (a row reused while scrolling) keeps
    // the views of blocks of the same kinds and shows the new card's blocks.
    void anotherCardKeepsItsBlockViews()
    {
        // No warning while the blocks' views follow: the new block shows one button of three.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        DiagnosticCardViewModel other;
        FeedItem item = diagnosisItem();
        item.feedItemId = QStringLiteral("diag-2");
        item.data["sections"][0]["summary"] = "外部链接 98 条，全部有效。";
        item.data["sections"][0]["buttons"].erase(0);
        item.data["sections"][0]["buttons"].erase(1);
        item.data["sections"][0]["buttons"].erase(1);
        other.setCard(item, DiagnosticLinkComplianceCardData::fromFeedItem(item));
        std::unique_ptr<QQuickItem> view = createView(640);
        QVERIFY(view);
        QPointer<QQuickItem> diagnosis = findItem(view.get(), QStringLiteral("diagnostic-block-diagnosis"));
        QPointer<QQuickItem> push = findItem(view.get(), QStringLiteral("diagnostic-block-daily_push"));
        QVERIFY(diagnosis && push);
        QCOMPARE(diagnosis->property("block").value<DiagnosticInfoBlock>().summary,
                 QStringLiteral("外部链接 214 条，失效 3 条。"));

        view->setProperty("card", QVariant::fromValue(&other));
        QCOMPARE(findItem(view.get(), QStringLiteral("diagnostic-block-diagnosis")), diagnosis.data());
        QCOMPARE(findItem(view.get(), QStringLiteral("diagnostic-block-daily_push")), push.data());
        QCOMPARE(diagnosis->property("block").value<DiagnosticInfoBlock>().summary,
                 QStringLiteral("外部链接 98 条，全部有效。"));
        QVERIFY(findItem(view.get(), QStringLiteral("diagnosis-action-diagnosis-generate")));
        QTRY_VERIFY(!findItem(view.get(), QStringLiteral("diagnosis-action-diagnosis-ask_ai")));

        // A later change of the card shown reaches the view.
        item.data["sections"][0]["summary"] = "外部链接 99 条。";
        other.setCard(item, DiagnosticLinkComplianceCardData::fromFeedItem(item));
        QCOMPARE(diagnosis->property("block").value<DiagnosticInfoBlock>().summary, QStringLiteral("外部链接 99 条。"));
        view.reset();
    }

    // A card view given a card of the same shape (a row reused for another
    // card while scrolling, or the card's own next state) keeps the views of
    // its tags, buttons and tracked reports and shows the new texts in them;
    // a list that grows makes only the views it gained.
    void repeatedPartsAreTakenInPlace_data()
    {
        QTest::addColumn<bool>("anotherCard");
        QTest::addColumn<QString>("patch");
        QTest::addColumn<int>("made");
        QTest::newRow("another card, same shape") << true << R"([
            {"op": "replace", "path": "/tags/0/label", "value": "中风险"},
            {"op": "replace", "path": "/sections/0/summary", "value": "外部链接 98 条，全部有效。"},
            {"op": "replace", "path": "/sections/0/buttons/2/label", "value": "问问AI"},
            {"op": "replace", "path": "/sections/1/buttons/1/label", "value": "预约线上路演"},
            {"op": "replace", "path": "/bottom/items/0/title", "value": "链接合规整改清单（第 13 期）"}
        ])" << 0;
        QTest::newRow("the card's report stops generating") << false << R"([
            {"op": "replace", "path": "/sections/0/buttons/1/is_generating", "value": false}
        ])" << 0;
        QTest::newRow("another card, one button more") << true << R"([
            {"op": "add", "path": "/sections/1/buttons/-",
             "value": {"key": "ask_ai", "label": "问AI", "kind": "ai", "target": "ask_ai"}}
        ])" << 1;
        QTest::newRow("another card, one button fewer") << true << R"([
            {"op": "remove", "path": "/sections/0/buttons/3"}
        ])" << 0;
        QTest::newRow("another card, one tag more") << true << R"([
            {"op": "add", "path": "/tags/-", "value": {"label": "需复核"}}
        ])" << 1;
        QTest::newRow("another card, one tracked report more") << true << R"([
            {"op": "add", "path": "/bottom/items/-",
             "value": {"id": "t-3", "title": "外链日报", "time": "12-11", "stock_code": "600519", "url": ""}}
        ])" << 2;
    }
    void repeatedPartsAreTakenInPlace()
    {
        QFETCH(bool, anotherCard);
        QFETCH(QString, patch);
        QFETCH(int, made);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const FeedItem item = diagnosisItem();
        DiagnosticCardViewModel first;
        first.setCard(item, DiagnosticLinkComplianceCardData::fromFeedItem(item));
        FeedItem changed = item;
        changed.data = item.data.patch(Json::parse(patch.toStdString()));
        DiagnosticCardViewModel second;
        DiagnosticCardViewModel &next = anotherCard ? second : first;
        // What the changed card looks like in a view of its own.
        next.setCard(changed, DiagnosticLinkComplianceCardData::fromFeedItem(changed));
        QStringList expected;
        {
            std::unique_ptr<QQuickItem> fresh = createView(640, &next);
            QVERIFY(fresh);
            expected = RepeatedParts::of(fresh.get()).texts;
        }
        first.setCard(item, DiagnosticLinkComplianceCardData::fromFeedItem(item));

        std::unique_ptr<QQuickItem> view = createView(640, &first);
        QVERIFY(view);
        const RepeatedParts before = RepeatedParts::of(view.get());
        QVERIFY(!before.items.isEmpty());
        if (anotherCard)
            view->setProperty("card", QVariant::fromValue(&second));
        else
            first.setCard(changed, DiagnosticLinkComplianceCardData::fromFeedItem(changed));
        m_window.grabWindow();
        const RepeatedParts after = RepeatedParts::of(view.get());
        QCOMPARE(after.texts, expected);
        QCOMPARE(before.madeIn(after), made);
    }

    void sideBySideFromWidth450_data()
    {
        QTest::addColumn<qreal>("contentWidth");
        QTest::addColumn<QString>("body");
        QTest::newRow("449 stacks") << 449.0 << "diagnostic-card-body-stacked";
        QTest::newRow("450 side by side") << 450.0 << "diagnostic-card-body-desktop";
    }
    void sideBySideFromWidth450()
    {
        QFETCH(qreal, contentWidth);
        QFETCH(QString, body);
        const qreal pad = m_view->property("pad").toReal();
        std::unique_ptr<QQuickItem> view = createView(contentWidth + 2 * pad);
        QVERIFY(view);
        QVERIFY2(findItem(view.get(), body), qPrintable(body));
        QQuickItem *cover = findItem(view.get(), QStringLiteral("diagnostic-cover-panel"));
        QQuickItem *blocks = findItem(view.get(), QStringLiteral("diagnostic-card-blocks"));
        const bool sideBySide = body.endsWith(QStringLiteral("desktop"));
        // Each is made in a part of the card's body: compared where they are drawn.
        const QPointF coverAt = cover->mapToScene(QPointF());
        const QPointF blocksAt = blocks->mapToScene(QPointF());
        QCOMPARE(coverAt.y() < blocksAt.y() && coverAt.x() == blocksAt.x(), !sideBySide);
        QCOMPARE(coverAt.x() < blocksAt.x(), sideBySide);
    }

    void coverHeights()
    {
        QCOMPARE(DiagnosticCardViewModel::coverHeight(1000, 10, 520), (1000 - 10) * 0.45);
        QCOMPARE(DiagnosticCardViewModel::coverHeight(400, 10, 520), 300.0);
        QCOMPARE(DiagnosticCardViewModel::coverHeight(400, 10, 280), 280.0);
        QCOMPARE(DiagnosticCardViewModel::coverHeight(0, 10, 520), 0.0);
        QCOMPARE(DiagnosticCardViewModel::coverHeight(qInf(), 10, 520), 0.0);
    }

    void cleanupTestCase()
    {
        m_view.reset();
        AppQmlInstances::install({});
    }

    // Off screen no web view is made and the marquee stands still.
    void offScreenStopsWork()
    {
        std::unique_ptr<QQuickItem> view = createView(380);
        QVERIFY(view);
        QQuickItem *loader = findItem(view.get(), QStringLiteral("diagnostic-cover-web-loader"));
        QVERIFY(loader);
        QCOMPARE(loader->property("active").toBool(), false);
        QQuickItem *marquee = findItem(view.get(), QStringLiteral("diagnostic-report-marquee"));
        QVERIFY(marquee);
        QVERIFY(marquee->property("contentWidth").toReal() > 0);
        QCOMPARE(marquee->property("moving").toBool(), false);
        // On screen (the web view kept away), the narrow strip's titles move.
        QQuickItem *strip = findItem(view.get(), QStringLiteral("diagnostic-tracked-reports"));
        strip->setProperty("animationsEnabled", true);
        QVERIFY(marquee->property("contentWidth").toReal() > marquee->width());
        QTRY_VERIFY(marquee->property("moving").toBool());
        strip->setProperty("animationsEnabled", false);
        QTRY_COMPARE(marquee->property("moving").toBool(), false);
        QCOMPARE(marquee->property("offset").toReal(), 0.0);
    }
};

TVR_WEB_VIEW_TEST_MAIN(TstDiagnosticCard)
#include "tst_diagnostic_card.moc"
