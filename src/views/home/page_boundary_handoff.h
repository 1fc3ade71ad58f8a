#pragma once

#include "views_models/home/page_boundary_gesture.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// Wraps an inner pager (its child) and hands a swipe beyond the inner pager's
// first or last page on to the owner: a frame after the release it snaps the
// inner pager back to its boundary page and emits beforeFirstPage or
// afterLastPage. It only watches the children's pointer events; the inner
// pager scrolls, bounces and settles exactly as without it.
class PageBoundaryHandoff : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The inner pager's fractional page; NaN while it has no position.
    Q_PROPERTY(qreal currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageCount READ pageCount WRITE setPageCount NOTIFY pageCountChanged)
    Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    // Without a handler for a side nothing is handed off on it.
    Q_PROPERTY(bool handlesBeforeFirst MEMBER m_handlesBeforeFirst NOTIFY handlersChanged)
    Q_PROPERTY(bool handlesAfterLast MEMBER m_handlesAfterLast NOTIFY handlersChanged)

public:
    explicit PageBoundaryHandoff(QQuickItem *parent = nullptr);

    qreal currentPage() const { return m_currentPage; }
    void setCurrentPage(qreal page);
    int pageCount() const { return m_pageCount; }
    void setPageCount(int count);
    qreal threshold() const { return m_gesture.threshold(); }
    void setThreshold(qreal threshold);
    bool hasPendingHandoff() const { return m_pendingPage.has_value(); }

signals:
    void currentPageChanged();
    void pageCountChanged();
    void thresholdChanged();
    void handlersChanged();
    // Jump the inner pager to `page` without animation (ends any bounce).
    void snapRequested(int page);
    void beforeFirstPage();
    void afterLastPage();

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void observe(QEvent *event);
    void scheduleHandoff(PageBoundaryGesture::Handoff handoff);
    void completePendingHandoff();
    void cancelPendingHandoff();

    PageBoundaryGesture m_gesture;
    qreal m_currentPage = 0;
    int m_pageCount = 0;
    bool m_handlesBeforeFirst = true;
    bool m_handlesAfterLast = true;
    std::optional<PageBoundaryGesture::Direction> m_pendingDirection;
    std::optional<int> m_pendingPage;
    bool m_completionScheduled = false;
};

} // namespace tvr
