#pragma once
#include "docwindow.h"

namespace kolva {

// The warehouse documents, each on its description (warehousekinds.h). Their line dialogs (报废, 转仓,
// 借出/借入 and 盘点: Tbad_inForm … Tcheck_inForm) are the framework's dialog on the same description.
class Toutform : public DocumentWindow {
    Q_OBJECT
public:
    explicit Toutform(QWidget* parent = nullptr);
};

class TbadForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TbadForm(QWidget* parent = nullptr);
};

class Tchgform : public DocumentWindow {
    Q_OBJECT
public:
    explicit Tchgform(QWidget* parent = nullptr);
};

class TloanForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TloanForm(QWidget* parent = nullptr);
};

class TcheckForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TcheckForm(QWidget* parent = nullptr);
};

namespace warehouse {
void registerWindows();
}

} // namespace kolva
