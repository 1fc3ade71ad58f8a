/*
 * Checks the rules behind the knowledge source widgets as plain calls, with no widget built.
 * Scroll, text and width rules take values and return values, so they mostly run from data tables.
 * The scroll functions report "do not move" as an empty optional, which the tables hold as NaN.
 * The pager tests connect a category list model to a pager: a key is selected, a tab tapped or a
 * page change reported, and the pager replies with a page index, -1 for nothing to do, or whether
 * the page is a new selection.
 */
#include "support/test_main.h"
#include "views_models/database/filter_category_pager_controller.h"
#include "views_models/database/filter_category_scroll.h"
#include "views_models/database/knowledge_source_tile_data.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace tvr;

// Lets KnowledgeSource be a column type for addColumn and QFETCH. The macro specialises a template
// of the global namespace, so it stands outside the namespaces.
Q_DECLARE_METATYPE(tvr::KnowledgeSource)

namespace {

// Stands for "no move" in the expected columns. NaN is not equal to itself under ==, so the tests
// look for it with std::isnan.
constexpr qreal kNone = std::numeric_limits<qreal>::quiet_NaN();

qreal orNan(std::optional<qreal> value) { return value.value_or(kNone); }

// Replaces the whole category list. Equal keys give equal categories, which lets a test repeat a
// reload that changes nothing.
void showKeys(FilterCategoryListModel &items, const QStringList &keys)
{
    QList<FilterCategory> categories;
    for (const QString &key : keys)
        categories.append({key, QStringLiteral("标签") + key, {}});
    items.setCategories(categories);
}

// Builds a source from field names and texts; fields not named keep their defaults. An unknown
// name aborts the run, so a typing error in a table cannot pass as an empty field.
KnowledgeSource source(std::initializer_list<std::pair<const char *, QString>> fields)
{
    KnowledgeSource s;
    s.id = QStringLiteral("7");
    for (const auto &[name, value] : fields) {
        // As a QByteArray the name is compared by its text; two const char pointers would be
        // compared by address.
        const QByteArray field(name);
        if (field == "title") s.title = value;
        else if (field == "stockName") s.stockName = value;
        else if (field == "stockCode") s.stockCode = value;
        else if (field == "sourceName") s.sourceName = value;
        else if (field == "showTime") s.showTime = value;
        else if (field == "description") s.description = value;
        else if (field == "questionUser") s.questionUser = value;
        else if (field == "questionTime") s.questionTime = value;
        else if (field == "question") s.question = value;
        else if (field == "answer") s.answer = value;
        else qFatal("unknown field %s", name);
    }
    return s;
}

// The value may be a JSON number or a string, as both occur as category values below.
KnowledgeSourceType category(const QString &label, Json value)
{
    KnowledgeSourceType type;
    type.label = label;
    type.value = std::move(value);
    return type;
}

} // namespace

class TstKnowledgeSourceWidgetRules : public QObject
{
    Q_OBJECT

private slots:
    // Whether a scroll signal moves the strip, and where: an unmoved strip
    // leaves the event to the enclosing list.
    void pointerSignalTarget_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("maxOffset");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<qreal>("expected");

        // A positive delta moves towards the end: 100 + 60 = 160. The result is limited to 0 and
        // maxOffset, so 380 + 60 = 440 becomes 400 further down. When the limited result equals
        // the old offset, as for 0 - 60, the answer is "no move".
        QTest::newRow("wheel down in the middle") << 100.0 << 400.0 << QPointF(0, 60) << 160.0;
        QTest::newRow("wheel up in the middle") << 100.0 << 400.0 << QPointF(0, -60) << 40.0;
        QTest::newRow("wheel up at the start is left alone") << 0.0 << 400.0 << QPointF(0, -60) << kNone;
        QTest::newRow("wheel down at the end is left alone") << 400.0 << 400.0 << QPointF(0, 60) << kNone;
        QTest::newRow("everything fits") << 0.0 << 0.0 << QPointF(0, 60) << kNone;
        QTest::newRow("clamped at the end") << 380.0 << 400.0 << QPointF(0, 60) << 400.0;
        QTest::newRow("clamped at the start") << 20.0 << 400.0 << QPointF(0, -60) << 0.0;
        // The axis with the larger absolute value decides and the other is dropped, not added:
        // |-30| beats |10|, so 100 - 30 = 70.
        QTest::newRow("trackpad: horizontal larger wins") << 100.0 << 400.0 << QPointF(-30, 10) << 70.0;
        QTest::newRow("trackpad: vertical larger wins") << 100.0 << 400.0 << QPointF(10, 30) << 130.0;
        QTest::newRow("no delta") << 100.0 << 400.0 << QPointF(0, 0) << kNone;
    }
    void pointerSignalTarget()
    {
        QFETCH(qreal, offset);
        QFETCH(qreal, maxOffset);
        QFETCH(QPointF, delta);
        QFETCH(qreal, expected);
        const qreal actual = orNan(FilterCategoryScroll::pointerSignalTarget(offset, 0, maxOffset, delta));
        if (std::isnan(expected))
            QVERIFY2(std::isnan(actual), qPrintable(QString::number(actual)));
        else
            QCOMPARE(actual, expected);
    }

    // The first argument is the pixel delta, the second the angle delta, where 120 is one wheel
    // notch. The sign is turned round, since offsets grow towards the end. With both given the
    // pixels win: (-7, 3) becomes (7, -3) and the angle (-14, 6) plays no part.
    void offsetDeltaFollowsTheScrollDirection()
    {
        // A wheel turned towards the user (negative angle) moves on towards the end.
        QCOMPARE(FilterCategoryScroll::offsetDelta({}, QPoint(0, -120)),
                 QPointF(0, FilterCategoryScroll::kPixelsPerNotch));
        // Pixel deltas (trackpads) are taken as they are, not as notches.
        QCOMPARE(FilterCategoryScroll::offsetDelta(QPoint(-7, 3), QPoint(-14, 6)), QPointF(7, -3));
    }

    // Bringing the selected tab into view: tabs 100 wide in a 300 wide strip.
    void revealOffset_data()
    {
        QTest::addColumn<qreal>("tabX");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("expected");

        QTest::newRow("fully visible") << 150.0 << 0.0 << kNone;
        // The tab ends at 200 + 100 = 300, just the width of the strip, and that still counts as
        // visible.
        QTest::newRow("exactly at the right edge") << 200.0 << 0.0 << kNone;
        // To align the right edges the offset is tab x plus tab width minus strip width: 500 + 100
        // - 300 = 300. For the tab at 250 the same sum gives 50.
        QTest::newRow("beyond the right edge: right edges meet") << 500.0 << 0.0 << 300.0;
        QTest::newRow("cut by the right edge") << 250.0 << 0.0 << 50.0;
        // A tab starting left of the offset is brought to the left edge, so the new offset is
        // simply its x.
        QTest::newRow("beyond the left edge: left edges meet") << 100.0 << 400.0 << 100.0;
        QTest::newRow("cut by the left edge") << 390.0 << 400.0 << 390.0;
        // The right edges would meet at 950 + 100 - 300 = 750, which is past the largest offset of
        // 700.
        QTest::newRow("clamped to the end") << 950.0 << 0.0 << 700.0;
    }
    void revealOffset()
    {
        QFETCH(qreal, tabX);
        QFETCH(qreal, offset);
        QFETCH(qreal, expected);
        // The fixed arguments are the tab width 100, the strip width 300 and the offset range 0 to
        // 700.
        const qreal actual = orNan(FilterCategoryScroll::revealOffset(tabX, 100, offset, 300, 0, 700));
        if (std::isnan(expected))
            QVERIFY2(std::isnan(actual), qPrintable(QString::number(actual)));
        else
            QCOMPARE(actual, expected);
    }

    void tabTapAnimatesPastPagesWithoutSelectingThem()
    {
        FilterCategoryListModel items;
        FilterCategoryPagerController pager;
        pager.setModel(&items);
        showKeys(items, {"0", "2", "5", "6"});
        pager.setSelectedKey("0");

        // The owner selects the tapped "5" first, as the pager reports it.
        pager.setSelectedKey("5");
        // tabTapped takes the tapped index and the current page position, and returns the page to
        // animate to. That page is kept as pending until the animation lands or another tap clears
        // it.
        QCOMPARE(pager.tabTapped(2, 0.0), 2);
        QCOMPARE(pager.pendingPage(), 2);
        // The jump deferred for that change finds the pages heading there already.
        QCOMPARE(pager.pageToSync(), -1);
        // The animation passes page 1: not a selection.
        QVERIFY(!pager.pageChanged(1));
        // The pending page must survive the pages passed on the way, or the next page change would
        // be taken for a swipe.
        QCOMPARE(pager.pendingPage(), 2);
        // It lands on page 2, which is already selected.
        QVERIFY(!pager.pageChanged(2));
        QCOMPARE(pager.pendingPage(), -1);
    }

    void tabTapOnTheShownPageOrWithoutPositionDoesNotAnimate()
    {
        FilterCategoryListModel items;
        FilterCategoryPagerController pager;
        pager.setModel(&items);
        showKeys(items, {"0", "2", "5"});
        pager.setSelectedKey("2");
        QCOMPARE(pager.tabTapped(2, 1.0), 2);
        // Tapping the tab of the page already shown clears the pending page.
        QCOMPARE(pager.tabTapped(1, 1.04), -1);
        QCOMPARE(pager.pendingPage(), -1);
        // NaN means the page position is not known, so there is no start for an animation.
        QCOMPARE(pager.tabTapped(2, std::numeric_limits<qreal>::quiet_NaN()), -1);
        QCOMPARE(pager.pendingPage(), -1);
        // Index 7 is outside the three items and is answered like a tap with nothing to do.
        QCOMPARE(pager.tabTapped(7, 0.0), -1);
    }

    void swipeSelectsTheNewPage()
    {
        FilterCategoryListModel items;
        FilterCategoryPagerController pager;
        pager.setModel(&items);
        showKeys(items, {"0", "2", "5"});
        pager.setSelectedKey("0");
        // The return value only tells the owner that page 1 is a new selection. The pager does not
        // select it itself: the key stays "0", which is why page 0 below is still the selected
        // one.
        QVERIFY(pager.pageChanged(1));
        QVERIFY(!pager.pageChanged(0)); // already selected
        QVERIFY(!pager.pageChanged(3)); // outside the items
        QVERIFY(!pager.pageChanged(-1));
    }

    void outsideChangeAsksForAJump()
    {
        FilterCategoryListModel items;
        FilterCategoryPagerController pager;
        pager.setModel(&items);
        showKeys(items, {"0", "2", "5"});
        pager.setSelectedKey("0");
        // Attached after the first selection, so the counts below cover later changes only.
        QSignalSpy sync(&pager, &FilterCategoryPagerController::pageSyncRequested);

        pager.setSelectedKey("5");
        QCOMPARE(sync.count(), 1);
        QCOMPARE(pager.pageToSync(), 2);

        // The category list reloads with a new first item: the same key moved.
        showKeys(items, {"9", "0", "2", "5"});
        // Key "5" moved from index 2 to 3 although the selection did not change, so the pages have
        // to follow the key and not the index.
        QCOMPARE(sync.count(), 2);
        QCOMPARE(pager.pageToSync(), 3);

        // Same keys, same selection: nothing to do.
        showKeys(items, {"9", "0", "2", "5"});
        QCOMPARE(sync.count(), 2);

        // A selection that is not among the items: nothing to jump to.
        pager.setSelectedKey("42");
        QCOMPARE(sync.count(), 2);
        QCOMPARE(pager.pageToSync(), -1);
    }

    // Here the tap comes before the selection, the reverse of the tab tap test above. Selecting
    // "5" leads to page 2, which is already pending, so a jump would cut the running animation
    // short.
    void selectionHeadingForThePendingPageDoesNotJump()
    {
        FilterCategoryListModel items;
        FilterCategoryPagerController pager;
        pager.setModel(&items);
        showKeys(items, {"0", "2", "5"});
        pager.setSelectedKey("0");
        QCOMPARE(pager.tabTapped(2, 0.0), 2);
        QSignalSpy sync(&pager, &FilterCategoryPagerController::pageSyncRequested);
        pager.setSelectedKey("5");
        QCOMPARE(sync.count(), 0);
        QCOMPARE(pager.pageToSync(), -1);
    }

    void defaultMetaText_data()
    {
        QTest::addColumn<KnowledgeSource>("source");
        QTest::addColumn<QString>("expected");

        // Name, source and time are trimmed and joined with " · "; the code goes in full-width
        // brackets behind the name. If just one of name and code is there, it stands alone without
        // brackets.
        QTest::newRow("all parts") << source({{"stockName", " 贵州茅台 "}, {"stockCode", "600519"},
                                              {"sourceName", "上交所"}, {"showTime", "09:07"}})
                                   << QStringLiteral("贵州茅台（600519） · 上交所 · 09:07");
        QTest::newRow("name without code") << source({{"stockName", "贵州茅台"}}) << QStringLiteral("贵州茅台");
        QTest::newRow("code without name") << source({{"stockCode", "600519"}, {"showTime", "03-05 09:07"}})
                                           << QStringLiteral("600519 · 03-05 09:07");
        QTest::newRow("blank parts skipped") << source({{"stockName", "  "}, {"sourceName", "  "}, {"showTime", "昨天"}})
                                             << QStringLiteral("昨天");
        // The description is a last resort: it is used when name, code, source and time leave
        // nothing to show.
        QTest::newRow("description when nothing else")
            << source({{"description", "  年度报告摘要  "}}) << QStringLiteral("年度报告摘要");
        // A title does not count as meta text, so the line stays empty.
        QTest::newRow("nothing at all") << source({{"title", "标题"}}) << QString();
    }
    void defaultMetaText()
    {
        QFETCH(KnowledgeSource, source);
        QFETCH(QString, expected);
        QCOMPARE(KnowledgeSourceTileData::defaultMetaText(source), expected);
        QCOMPARE(KnowledgeSourceTileData::from(source).metaText, expected);
    }

    void questionAnswerTexts_data()
    {
        QTest::addColumn<KnowledgeSource>("source");
        QTest::addColumn<QString>("asker");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("hasAnswer");

        // Both times are given and questionTime wins over showTime. The texts are trimmed before "
        // 问:" is added.
        QTest::newRow("all given") << source({{"questionUser", " 张三 "}, {"questionTime", " 09:07 "},
                                              {"showTime", "昨天"}, {"question", " 分红？ "}, {"answer", "已披露"}})
                                   << QStringLiteral("张三 问:") << QStringLiteral("09:07") << QStringLiteral("分红？")
                                   << true;
        QTest::newRow("blank asker, time falls back")
            << source({{"questionUser", "  "}, {"showTime", " 03-05 09:07 "}, {"question", "Q"}})
            << QStringLiteral("投资者 问:") << QStringLiteral("03-05 09:07") << QStringLiteral("Q") << false;
        // Whitespace counts as missing throughout: an answer of " \n " is no answer, and the
        // question falls back to the trimmed title.
        QTest::newRow("no time, title for the question, blank answer")
            << source({{"title", " 标题 "}, {"answer", " \n "}})
            << QStringLiteral("投资者 问:") << QString() << QStringLiteral("标题") << false;
    }
    void questionAnswerTexts()
    {
        QFETCH(KnowledgeSource, source);
        const KnowledgeSourceTileData tile = KnowledgeSourceTileData::from(source);
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH.
        QTEST(tile.askerText, "asker");
        QTEST(tile.questionTimeText, "time");
        QTEST(tile.questionText, "question");
        QTEST(tile.hasAnswer(), "hasAnswer");
    }

    void replySuggestionIsCarried()
    {
        KnowledgeSource withSuggestion = source({{"question", "Q"}});
        QVERIFY(!KnowledgeSourceTileData::from(withSuggestion).hasReplySuggestion);
        // The third text is blank and the second has spaces around it; the tile still has a
        // suggestion and shows the second one trimmed.
        withSuggestion.replySuggestion = HdyReplySuggestion{QStringLiteral("hdy"), QStringLiteral(" 问题 "),
                                                            QStringLiteral(" "), QStringLiteral("000001")};
        const KnowledgeSourceTileData tile = KnowledgeSourceTileData::from(withSuggestion);
        QVERIFY(tile.hasReplySuggestion);
        QCOMPARE(tile.replySuggestionText, QStringLiteral("问题"));
    }

    void banner_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("importing");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");

        // The button is enabled only with something ticked and no import running, so 0 ticked and
        // 3 while importing are both disabled.
        QTest::newRow("none ticked") << 0 << false << false
                                     << QStringLiteral("未勾选内容，可点击右侧问AI作为 AI 上下文引用") << QStringLiteral("问AI");
        QTest::newRow("three ticked") << 3 << false << true
                                      << QStringLiteral("已勾选 3 项内容，可点击右侧问AI作为 AI 上下文引用")
                                      << QStringLiteral("问AI");
        QTest::newRow("importing") << 3 << true << false
                                   << QStringLiteral("正在导入已勾选内容，完成后将自动带入 AI 上下文引用")
                                   << QStringLiteral("导入中");
        // A running import decides the texts whatever the count is: 0 and 3 give the same message
        // and button.
        QTest::newRow("importing none") << 0 << true << false
                                        << QStringLiteral("正在导入已勾选内容，完成后将自动带入 AI 上下文引用")
                                        << QStringLiteral("导入中");
    }
    void banner()
    {
        QFETCH(int, count);
        QFETCH(bool, importing);
        QTEST(DatabaseAiContextBannerText::enabled(count, importing), "enabled");
        QTEST(DatabaseAiContextBannerText::message(count, importing), "message");
        QTEST(DatabaseAiContextBannerText::buttonLabel(importing), "button");
    }

    void childrenSelectorWidth_data()
    {
        QTest::addColumn<qreal>("window");
        QTest::addColumn<qreal>("maximum");
        // 144 is 0.4 of 360. The same share of 250 would be 100, but the row expects at least 120;
        // for 599 it would be 239.6, but the row expects at most 160.
        QTest::newRow("360") << 360.0 << 144.0;
        QTest::newRow("250") << 250.0 << 120.0;
        QTest::newRow("599") << 599.0 << 160.0;
        // The limit jumps at a window width of 600, from 160 to 320, and does not grow further at
        // 1440.
        QTest::newRow("600") << 600.0 << 320.0;
        QTest::newRow("1440") << 1440.0 << 320.0;
    }
    void childrenSelectorWidth()
    {
        QFETCH(qreal, window);
        QTEST(KnowledgeSourceChildrenSelectorWidth::maximum(window), "maximum");
    }

    void childrenDataListsChildrenAndTheChosenOne()
    {
        KnowledgeSourceType announcements = category(QStringLiteral("公告"), 2);
        // One child value is a number and the other a string; both come out as text keys, "21" and
        // "22".
        announcements.children = {category(QStringLiteral("定期报告"), 21), category(QStringLiteral("临时公告"), "22")};
        KnowledgeSourceChildrenData data = KnowledgeSourceChildrenData::from(announcements);
        QCOMPARE(data.accessibleName, QStringLiteral("公告子分类"));
        QCOMPARE(data.keys, QStringList({"21", "22"}));
        QCOMPARE(data.labels, QStringList({"定期报告", "临时公告"}));
        QCOMPARE(data.selectedKey, QString());

        // The chosen child is carried by the returned type. Its request key joins parent and child
        // as "2,22", and both children stay listed so another one can still be picked.
        const KnowledgeSourceType chosen = announcements.withSelectedChild(announcements.children.at(1));
        QCOMPARE(KnowledgeSourceChildrenData::from(chosen).selectedKey, QStringLiteral("22"));
        QCOMPARE(chosen.requestKey(), QStringLiteral("2,22"));
        QCOMPARE(chosen.children.size(), 2);
        // A category without children gives empty keys.
        QVERIFY(KnowledgeSourceChildrenData::from(category(QStringLiteral("互动易"), 6)).keys.isEmpty());
    }
};

TVR_TEST_GUILESS_MAIN(TstKnowledgeSourceWidgetRules)
#include "tst_knowledge_source_widget_rules.moc"
