#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/DistanceCalculator.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QDir>

FreshDataDir::FreshDataDir()
{
    resetClassWideState();
    DataBase::setStorageDirectory(dir.path());
}

FreshDataDir::~FreshDataDir()
{
    resetClassWideState();
}

QString FreshDataDir::dbPath() const
{
    return QDir(dir.path()).filePath(QStringLiteral("storeDB.db"));
}

void resetClassWideState()
{
    DataBase::resetForTests();
    DistanceCalculator::resetForTests();
    ListView::resetForTests();
    ListItem::resetForTests();
    Vantel::resetForTests();
}

QString fixture(const QString& name)
{
    return QDir(QStringLiteral(VANTEL_FIXTURES)).filePath(name);
}
