/*
 * The dialog is visible while at least one opening is active; visibleChanged fires only for the
 * first opening and last close.
 */
#include "common/loading_dialog_service.h"

namespace tvr {

int LoadingDialogService::open()
{
    const bool wasVisible = isVisible();
    const int id = ++m_lastId;
    m_open.insert(id);
    if (!wasVisible)
        emit visibleChanged();
    return id;
}

bool LoadingDialogService::close(int id)
{
    if (!m_open.remove(id))
        return false;
    if (!isVisible())
        emit visibleChanged();
    return true;
}

} // namespace tvr
