/*
 * Checks how FeedListRowModel turns a flat list of feed items into list rows and sends taps back
 * to the right item. Ordinary cards fill rows of one or two columns, while a special card takes a
 * row to itself. The tests follow a model's life: building rows, reading roles, growing by a page,
 * resetting, and handling taps and buttons. Expected rows are written as joined ids, which
 * rowIds() reads back from the model. Tests create their own model, and where signals are counted
 * the spies are attached after the first setItems(), so that filling the model is not counted.
 */
#include "support/test_main.h"
#include "views_models/feed/feed_item_card_data.h"
#include "views_models/feed/feed_list_row_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// "A", "B" ... are ordinary cards; "S1", "S2" ... special ones.
FeedItem rowCard(const QString &id)
{
    FeedItem item;
    item.feedItemId = id;
    item.title = QStringLiteral("title ") + id;
    item.summary = QStringLiteral("summary ") + id;
    // This pair of type and subtype is what makes the item special; in roles() it shows up as the
    // marketValueManagement kind. All the text derives from the id, so two cards with the same id
    // are equal and two with different ids are not, which the append and reset tests rely on.
    if (id.startsWith(u'S')) {
        item.objectType = QStringLiteral("aggregate_card");
        item.contentSubtype = QStringLiteral("market_value_management");
    }
    return item;
}

QList<FeedItem> cards(const QStringList &ids)
{
    QList<FeedItem> items;
    for (const QString &id : ids)
        items << rowCard(id);
    return items;
}

// Rows written as "A B | S1 | C": the ids of each row.
QStringList rowIds(const FeedListRowModel &model)
{
    QStringList rows;
    for (const FeedListRow &row : model.rows()) {
        QStringList ids;
        // A row stores indexes into model.items(), not copies of the cards, so an index that went
        // stale would show here as a wrong id.
        for (int index : row.itemIndexes)
            ids << model.items().at(index).feedItemId;
        rows << ids.join(u' ');
    }
    return rows;
}

FeedItemAction makeAction(const QString &key, const QString &target, bool enabled = true)
{
    FeedItemAction action;
    action.key = key;
    action.label = key;
    action.target = target;
    action.enabled = enabled;
    return action;
}

} // namespace

// Three counts are in use and are easily mixed up: the row, the position within the row, and the
// index in the item list. With two columns and the cards A, B, S1, card B is row 0, position 1,
// item 1, and S1 is row 1, position 0, item 2.
class TstFeedListRowModel : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("rows");
        // A row starts a group when it is the first one or when its kind, ordinary or special,
        // differs from the row above. A B | S1 | S2 | C gives true, true, false, true.
        QTest::addColumn<QList<bool>>("groupStarts");
        QTest::newRow("groups, one column") << QStringList{"A", "B", "S1", "S2", "C"} << 1
                                            << QStringList{"A", "B", "S1", "S2", "C"}
                                            << QList<bool>{true, false, true, false, true};
        QTest::newRow("groups, two columns") << QStringList{"A", "B", "S1", "S2", "C"} << 2
                                             << QStringList{"A B", "S1", "S2", "C"}
                                             << QList<bool>{true, true, false, true};
        QTest::newRow("odd run ends with a single") << QStringList{"A", "B", "C", "D", "E"} << 2
                                                    << QStringList{"A B", "C D", "E"}
                                                    << QList<bool>{true, false, false};
        // Pairs count from the start of each run, not of the list.
        QTest::newRow("pairs restart after a special card") << QStringList{"A", "S1", "B", "C", "D"} << 2
                                                            << QStringList{"A", "S1", "B C", "D"}
                                                            << QList<bool>{true, true, true, false};
        // Two columns change nothing here. The three cards still form one group, so the first
        // alone is marked as its start.
        QTest::newRow("special cards never pair") << QStringList{"S1", "S2", "S3"} << 2
                                                  << QStringList{"S1", "S2", "S3"}
                                                  << QList<bool>{true, false, false};
        QTest::newRow("empty") << QStringList{} << 2 << QStringList{} << QList<bool>{};
    }

    void rows()
    {
        QFETCH(QStringList, ids);
        QFETCH(int, columns);
        QFETCH(QStringList, rows);
        QFETCH(QList<bool>, groupStarts);
        FeedListRowModel model;
        // The tester listens to the model's signals and checks its consistency at each change. It
        // has to exist before setColumns() and setItems() for those changes to be covered.
        QAbstractItemModelTester tester(&model);
        model.setColumns(columns);
        model.setItems(cards(ids));
        QCOMPARE(rowIds(model), rows);
        QCOMPARE(model.rowCount(), rows.size());
        QList<bool> starts;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            // The flag belongs to the row, not to a card, so a pair such as "A B" yields one entry
            // in starts.
            starts << model.data(index, FeedListRowModel::GroupStartRole).toBool();
            // Every row but the first keeps the same gap above it.
            QCOMPARE(model.data(index, FeedListRowModel::TopSpacingRole).toInt(),
                     row == 0 ? 0 : FeedListRowModel::kRowSpacing);
        }
        QCOMPARE(starts, groupStarts);
    }

    void roles()
    {
        FeedListRowModel model;
        // The model asks this function for the time instead of the system clock, so the card data
        // does not depend on when the test runs. It is set before the items so that it is in place
        // when their data is built.
        model.setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0)); });
        model.setColumns(2);
        model.setItems(cards({"A", "B", "S1"}));
        const QModelIndex pair = model.index(0);
        QCOMPARE(model.data(pair, FeedListRowModel::RowKindRole).toInt(), int(FeedListRowModel::OrdinaryRow));
        const QVariantList cardData = model.data(pair, FeedListRowModel::CardsRole).toList();
        QCOMPARE(cardData.size(), 2);
        QCOMPARE(cardData.at(0).value<FeedItemCardData>().feedItemId, QStringLiteral("A"));
        QCOMPARE(cardData.at(1).value<FeedItemCardData>().title, QStringLiteral("title B"));
        // These are positions in the item list, in the same order as the cards role, so entry 1 of
        // both stands for card B.
        QCOMPARE(model.data(pair, FeedListRowModel::ItemIndexesRole).toList(), (QVariantList{0, 1}));
        QCOMPARE(model.data(pair, FeedListRowModel::SpecialKindRole).toString(), QString());
        // An ordinary row answers the special roles with an empty kind and NoSpecialCard, so a
        // delegate may read them without checking the row kind first.
        QCOMPARE(model.data(pair, FeedListRowModel::SpecialCardRole).toInt(), int(FeedListRowModel::NoSpecialCard));

        const QModelIndex special = model.index(1);
        QCOMPARE(model.data(special, FeedListRowModel::RowKindRole).toInt(), int(FeedListRowModel::SpecialRow));
        QCOMPARE(model.data(special, FeedListRowModel::SpecialKindRole).toString(),
                 QStringLiteral("marketValueManagement"));
        // The kind and the card are separate answers: the kind names the content, the card says
        // which component draws it. Here marketValueManagement is drawn as the daily brief.
        QCOMPARE(model.data(special, FeedListRowModel::SpecialCardRole).toInt(), int(FeedListRowModel::DailyBriefCard));
        QCOMPARE(model.data(special, FeedListRowModel::SpecialTitleRole).toString(), QStringLiteral("title S1"));
        QCOMPARE(model.data(special, FeedListRowModel::SpecialSummaryRole).toString(), QStringLiteral("summary S1"));
        QCOMPARE(model.data(special, FeedListRowModel::SpecialItemIdRole).toString(), QStringLiteral("S1"));
        // The special row carries its title, summary and id in roles of their own and leaves the
        // cards list empty. Code that looks in CardsRole for all items would miss this one.
        QVERIFY(model.data(special, FeedListRowModel::CardsRole).toList().isEmpty());
    }

    // The card each kind draws; the four workbench kinds share one.
    void specialCardOfKind_data()
    {
        QTest::addColumn<int>("kind"); // a SpecialFeedItemKind, -1 for an ordinary card
        QTest::addColumn<FeedListRowModel::SpecialCard>("card");
        QTest::newRow("ordinary") << -1 << FeedListRowModel::NoSpecialCard;
        QTest::newRow("diagnosis") << int(SpecialFeedItemKind::DiagnosticLinkCompliance) << FeedListRowModel::DiagnosisCard;
        QTest::newRow("investor relations") << int(SpecialFeedItemKind::InvestorRelations) << FeedListRowModel::WorkbenchCard;
        QTest::newRow("disclosure") << int(SpecialFeedItemKind::InformationDisclosure) << FeedListRowModel::WorkbenchCard;
        QTest::newRow("sentiment") << int(SpecialFeedItemKind::SentimentMonitoring) << FeedListRowModel::WorkbenchCard;
        QTest::newRow("intelligence") << int(SpecialFeedItemKind::IntelligenceMining) << FeedListRowModel::WorkbenchCard;
        QTest::newRow("daily brief") << int(SpecialFeedItemKind::MarketValueManagement) << FeedListRowModel::DailyBriefCard;
        QTest::newRow("value communication") << int(SpecialFeedItemKind::ValueCommunicationWorkbench)
                                             << FeedListRowModel::ValueCommunicationCard;
    }
    void specialCardOfKind()
    {
        QFETCH(int, kind);
        QFETCH(FeedListRowModel::SpecialCard, card);
        // The table holds the kind as a plain int because it also needs a value for no kind at
        // all. -1 becomes an empty optional here, before the cast, so it is not turned into an
        // enum value.
        const std::optional<SpecialFeedItemKind> special =
            kind < 0 ? std::nullopt : std::optional<SpecialFeedItemKind>(SpecialFeedItemKind(kind));
        QCOMPARE(FeedListRowModel::specialCardFor(special), card);
    }

    // A next page inserts rows; a trailing single that pairs up changes in place.
    void nextPageInsertsRows_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("next");
        QTest::addColumn<int>("changedRow"); // -1: none
        QTest::addColumn<int>("insertedFrom");
        QTest::addColumn<int>("insertedTo");
        // A B | C becomes A B | C D | E. Row 1 gains a second card and is reported as changed, and
        // row 2 is the single inserted row.
        QTest::newRow("single pairs up") << 2 << QStringList{"A", "B", "C"} << QStringList{"D", "E"} << 1 << 2 << 2;
        // B joins A in row 0, so the row count stays at 1 and an insert signal would be wrong.
        QTest::newRow("single pairs up, nothing more") << 2 << QStringList{"A"} << QStringList{"B"} << 0 << -1 << -1;
        QTest::newRow("even run grows") << 2 << QStringList{"A", "B"} << QStringList{"C"} << -1 << 1 << 1;
        // With one column no row can pair up, so the two new cards become rows 2 and 3 and nothing
        // existing changes.
        QTest::newRow("one column") << 1 << QStringList{"A", "S1"} << QStringList{"B", "C"} << -1 << 2 << 3;
        // A is a single too, but the special card after it has closed its run. B therefore starts
        // a new pair in row 2 and does not move up to row 0.
        QTest::newRow("special last, ordinary next") << 2 << QStringList{"A", "S1"} << QStringList{"B", "C"} << -1 << 2
                                                     << 2;
    }

    void nextPageInsertsRows()
    {
        QFETCH(int, columns);
        QFETCH(QStringList, first);
        QFETCH(QStringList, next);
        QFETCH(int, changedRow);
        QFETCH(int, insertedFrom);
        QFETCH(int, insertedTo);
        FeedListRowModel model;
        QAbstractItemModelTester tester(&model);
        model.setColumns(columns);
        model.setItems(cards(first));

        // The spies are attached after the first page is in place, so they count what the second
        // setItems() causes and not the first.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The caller hands over the whole list, not just the new page. The model itself has to
        // find that the old items are still at the front; zero resets below shows that it did,
        // which lets a view keep its place.
        model.setItems(cards(first + next));
        QCOMPARE(reset.count(), 0);
        if (changedRow < 0) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.at(0).at(0).toModelIndex().row(), changedRow);
            // The signal alone is not enough: the row must also return both cards when it is read
            // again.
            QCOMPARE(model.data(model.index(changedRow), FeedListRowModel::CardsRole).toList().size(), 2);
        }
        if (insertedFrom < 0) {
            QCOMPARE(inserted.count(), 0);
        } else {
            QCOMPARE(inserted.count(), 1);
            // rowsInserted carries the parent, the first and the last row, so arguments 1 and 2
            // are the range, with both ends included.
            QCOMPARE(inserted.at(0).at(1).toInt(), insertedFrom);
            QCOMPARE(inserted.at(0).at(2).toInt(), insertedTo);
        }
        // The same rows as a list built from scratch.
        FeedListRowModel fresh;
        // Growing in place must end in the same rows as building at once. This would catch an
        // append that pairs the new cards among themselves and leaves the old single alone, such
        // as C | D E in place of C D | E.
        fresh.setColumns(columns);
        fresh.setItems(cards(first + next));
        QCOMPARE(rowIds(model), rowIds(fresh));
    }

    // Anything but an appended page resets; the same items change nothing.
    void otherChangesReset_data()
    {
        QTest::addColumn<QStringList>("next");
        QTest::addColumn<int>("resets");
        QTest::newRow("new first page") << QStringList{"X", "Y"} << 1;
        QTest::newRow("shorter") << QStringList{"A"} << 1;
        // The list is longer and begins with the same card, but B2 stands where B was. Since the
        // old items are no longer an unchanged front part, it counts as a new list and no insert
        // is reported.
        QTest::newRow("changed card, then appended") << QStringList{"A", "B2", "C"} << 1;
        QTest::newRow("emptied") << QStringList{} << 1;
        // Setting an equal list again gives neither a reset nor an insert, so a refresh that
        // brings nothing new does not disturb the view.
        QTest::newRow("same items") << QStringList{"A", "B"} << 0;
    }

    void otherChangesReset()
    {
        QFETCH(QStringList, next);
        QFETCH(int, resets);
        FeedListRowModel model;
        QAbstractItemModelTester tester(&model);
        model.setItems(cards({"A", "B"}));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setItems(cards(next));
        QCOMPARE(reset.count(), resets);
        QCOMPARE(inserted.count(), 0);
        // No columns are set in this test, so the rows can be compared with the plain ids: a new
        // model starts with one card to a row.
        QCOMPARE(rowIds(model), next);
    }

    // Asked for no row (an index before the first or past the last row is
    // none), the rows answer nothing and say nothing, as Qt's own models do;
    // an index kept from before its row went is still a fault they report.
    void rowsOutsideTheModel_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("warns");
        QTest::newRow("no index") << "none" << false;
        QTest::newRow("before the first row") << "before" << false;
        QTest::newRow("past the last row") << "past" << false;
        QTest::newRow("a row that went") << "gone" << true;
    }
    void rowsOutsideTheModel()
    {
        QFETCH(QString, asked);
        QFETCH(bool, warns);
        // The pattern matches any message with text in it, so a warning fails the test unless it
        // was announced with ignoreMessage(). This is how the silent cases prove their silence.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        FeedListRowModel model;
        model.setItems(cards({"A", "B", "C"}));
        // The model has rows 0 to 2. Asking for -1 or 3 gives an invalid index, while 2 is a valid
        // one that is about to lose its row.
        const QModelIndex index = asked == u"before" ? model.index(-1)
                                  : asked == u"past" ? model.index(3)
                                  : asked == u"gone" ? model.index(2)
                                                     : QModelIndex();
        // A plain QModelIndex is not updated when the model resets, so it still says row 2 when
        // one row is left. A QPersistentModelIndex would not show this case.
        if (asked == u"gone")
            model.setItems(cards({"A"}));
        // The announcement has to come before data() is called. It also works the other way round:
        // if the message does not appear, the test fails.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("out of range row 2")));
        QVERIFY(!model.data(index, FeedListRowModel::CardsRole).isValid());
    }

    void columnChangeResets()
    {
        FeedListRowModel model;
        QAbstractItemModelTester tester(&model);
        model.setItems(cards({"A", "B", "C"}));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy columns(&model, &FeedListRowModel::columnsChanged);
        // Changing the columns can regroup all the rows at once, A | B | C into A B | C, so it is
        // reported as a reset and not as single row changes.
        model.setColumns(2);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(columns.count(), 1);
        QCOMPARE(rowIds(model), (QStringList{"A B", "C"}));
        // Setting the same number again must do nothing; the reset count stays at 1.
        model.setColumns(2);
        QCOMPARE(reset.count(), 1);
        model.setColumns(1);
        QCOMPARE(rowIds(model), (QStringList{"A", "B", "C"}));
    }

    // A tap runs the card's report button (view_report first, else the first
    // that opens a report), else opens its detail.
    void tapCard_data()
    {
        QTest::addColumn<QList<FeedItemAction>>("actions");
        QTest::addColumn<QString>("expectedKey"); // empty: no action
        QTest::addColumn<bool>("opensDetail");
        const FeedItemAction chat = makeAction("ask", "ai_chat");
        const FeedItemAction preview = makeAction("preview", "report_preview");
        // The target is deliberately no report target, so this button can win by its key alone.
        // The odd case and the blanks check the loose match, and the signal must still carry the
        // key as written.
        const FeedItemAction view = makeAction(" View_Report ", "somewhere");
        QTest::newRow("no report button: detail") << QList<FeedItemAction>{chat} << QString() << true;
        QTest::newRow("no buttons: detail") << QList<FeedItemAction>{} << QString() << true;
        QTest::newRow("first report target") << QList<FeedItemAction>{chat, preview} << "preview" << false;
        QTest::newRow("view_report key wins over an earlier target")
            << QList<FeedItemAction>{preview, view} << " View_Report " << false;
        // A disabled report button still takes the tap: no action goes out, but the detail does
        // not open in its place either. That is why the expected key is empty while opensDetail is
        // false.
        QTest::newRow("disabled report button: nothing")
            << QList<FeedItemAction>{chat, makeAction("preview", "report_preview", false)} << QString() << false;
    }

    void tapCard()
    {
        QFETCH(QList<FeedItemAction>, actions);
        QFETCH(QString, expectedKey);
        QFETCH(bool, opensDetail);
        FeedListRowModel model;
        model.setColumns(2);
        QList<FeedItem> items = cards({"A", "B"});
        // Only B gets buttons. If tapCard(0, 1) were to pick A by mistake, it would find none and
        // open A's detail, which the id checks below would show.
        items[1].actionDescriptors = actions;
        model.setItems(items);
        QSignalSpy actionSpy(&model, &FeedListRowModel::actionRequested);
        QSignalSpy detailSpy(&model, &FeedListRowModel::openDetailRequested);
        // The arguments are the row and the position in it, not an item index. Row 0 holds A and
        // B, so position 1 is B.
        model.tapCard(0, 1);
        QCOMPARE(actionSpy.count(), expectedKey.isEmpty() ? 0 : 1);
        if (!expectedKey.isEmpty()) {
            const auto context = actionSpy.at(0).at(0).value<FeedItemActionContext>();
            QCOMPARE(context.item.feedItemId, QStringLiteral("B"));
            QCOMPARE(context.action.key, expectedKey);
        }
        QCOMPARE(detailSpy.count(), opensDetail ? 1 : 0);
        if (opensDetail)
            QCOMPARE(detailSpy.at(0).at(0).value<FeedItem>().feedItemId, QStringLiteral("B"));

        // Outside the rows nothing happens.
        model.tapCard(0, 2);
        // The call above asks for a third card in a row of two, and this one for a row that does
        // not exist. The total below must equal what the first tap alone produced.
        model.tapCard(5, 0);
        QCOMPARE(actionSpy.count() + detailSpy.count(), (expectedKey.isEmpty() ? 0 : 1) + (opensDetail ? 1 : 0));
    }

    void triggerAction()
    {
        FeedListRowModel model;
        model.setColumns(2);
        QList<FeedItem> items = cards({"A", "B", "S1"});
        items[1].actionDescriptors = {makeAction("ask", "ai_chat"), makeAction("off", "ai_chat", false)};
        items[2].actionDescriptors = {makeAction("open", "report")};
        model.setItems(items);
        QSignalSpy actionSpy(&model, &FeedListRowModel::actionRequested);
        // The arguments are the row, the position in the row and the button's index on that card.
        // Of the five calls two may send a signal: this one for B's enabled button and the last
        // one for S1.
        model.triggerAction(0, 1, 0);
        model.triggerAction(0, 1, 1); // disabled
        model.triggerAction(0, 1, 2); // no such button
        model.triggerAction(0, 0, 0); // A has none
        // The special card sits alone in row 1, so its position is 0 although its item index is 2.
        // Its buttons go through the same signal as those of ordinary cards.
        model.triggerAction(1, 0, 0); // the special card
        // The count is checked before the entries are read, because a failed QCOMPARE ends the
        // test and so keeps at(1) from reaching past the end of the spy's list.
        QCOMPARE(actionSpy.count(), 2);
        auto first = actionSpy.at(0).at(0).value<FeedItemActionContext>();
        QCOMPARE(first.item.feedItemId, QStringLiteral("B"));
        QCOMPARE(first.action.key, QStringLiteral("ask"));
        auto second = actionSpy.at(1).at(0).value<FeedItemActionContext>();
        QCOMPARE(second.item.feedItemId, QStringLiteral("S1"));
        QCOMPARE(second.action.key, QStringLiteral("open"));
    }
};

TVR_TEST_GUILESS_MAIN(TstFeedListRowModel)
#include "tst_feed_list_row_model.moc"
