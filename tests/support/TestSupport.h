#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh private storage directory for one test, with every class-wide field reset.
class FreshDataDir
{
public:
    FreshDataDir();
    ~FreshDataDir();
    QString path() const { return dir.path(); }
    QString dbPath() const;

private:
    QTemporaryDir dir;
};

// Clears every class-wide field of the app and closes the shared connection.
void resetClassWideState();

// Path of a file in tests/fixtures.
QString fixture(const QString& name);
