#pragma once

#include <QDialog>

#include "main/platform.h"

class QLabel;

namespace listavo::app {

class LinkLabel;

// Credits: where the program is published, who wrote it, the font it draws
// with and how its title logo was made. Each address opens with the desktop's
// default handler.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(std::function<void(const QUrl&)> openUrl, QWidget* parent = nullptr);

    QLabel* TitleLbl = nullptr;
    QLabel* Label5 = nullptr;  // site name
    LinkLabel* DownloadLinkLbl = nullptr;
    QLabel* Label2 = nullptr;  // author
    LinkLabel* MailLinkLbl = nullptr;
    QLabel* FontNameLbl = nullptr;
    LinkLabel* FontLinkLbl = nullptr;
    QLabel* Label1 = nullptr;  // title logo credit

private:
    void LinkLblClick(const LinkLabel* link);
    void MailLinkLblClick();

    std::function<void(const QUrl&)> openUrl_;
};

}  // namespace listavo::app
