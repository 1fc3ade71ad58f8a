#pragma once

#include <QCoroTask>
#include <QString>

namespace tvr {

// What the shell uses of the workbench's data layer; the workbench implements it.
class WorkbenchOutputRepository
{
public:
    virtual ~WorkbenchOutputRepository() = default;

    // Outputs marked as generating on the first page of all agents' outputs.
    // Throws the workbench's exception on failure.
    virtual QCoro::Task<int> fetchGeneratingOutputCount(QString stockCode) = 0;
};

} // namespace tvr
