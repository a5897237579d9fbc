#pragma once

#include <QObject>

// The observable lists that several screens bind controls to (the name lists ListView::arrcoll
// and ListView::storeNames, the offers list DetailView::temp), made once the application exists.
// The first maker keeps them while it lives: the shell, or a test's fixture; a later one, while
// they exist, makes nothing.
class SharedModels : public QObject
{
    Q_OBJECT
public:
    explicit SharedModels(QObject* parent = nullptr);
};
