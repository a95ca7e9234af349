/*
 * Drives the about window inside the test process, with a recording function in place of the link
 * opener. Clicks and hover events are built by hand and sent straight to the widgets, so no real
 * pointer is needed. Expected texts and links come from the product constants, so the tests follow
 * whatever values the build was given.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QEnterEvent>
#include <QMouseEvent>

#include "about/about_form.h"
#include "about/link_label.h"
#include "main/preview_font.h"
#include "main/qt_text.h"
#include "product.h"
#include <gtest/gtest.h>

namespace {

using listavo::app::LinkLabel;
using listavo::app::TAboutForm;

using listavo::app::Str;

// Sends a left press and release at point (2, 2) of the widget. sendEvent delivers at once and
// takes no ownership, so both events can live on the stack. The release lists no held button,
// since the left one is already up by then.
void Click(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

TEST(AboutFormTest, TheCloseButtonClosesIt) {
    TAboutForm about([](const QUrl&) {});
    about.show();
    auto* buttons = about.findChild<QDialogButtonBox*>(QStringLiteral("AboutButtons"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(about.rect().contains(close->geometry()));  // inside the fixed size, not cut off
    // Visibility is read straight afterwards, so the window has to close within click() and not
    // through something queued.
    close->click();
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutFormTest, ShowsTheProductDataInOurFont) {
    TAboutForm about([](const QUrl&) {});
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About ") + Str(listavo::product::kTitle));
    EXPECT_EQ(about.TitleLbl->text(), Str(listavo::product::kTitle));
    EXPECT_EQ(about.MailLinkLbl->text(), Str(listavo::product::kAuthorMail));
    EXPECT_EQ(about.FontNameLbl->text(), Str(listavo::product::kFontName));
    EXPECT_GE(about.width(), 411);
    EXPECT_EQ(about.minimumSize(), about.maximumSize());  // not resizable
    // An empty family name leaves out both font checks, so the test does not demand a registered
    // font.
    const QString family = listavo::app::RegisterPreviewFont();
    if (!family.isEmpty()) {
        EXPECT_EQ(family, Str(listavo::product::kFontName));  // the font we ship, under its own name
        EXPECT_EQ(about.TitleLbl->font().family(), family);
    }
}

TEST(AboutFormTest, LinksOpenWhatTheyShowAndLightUpUnderTheMouse) {
    std::vector<QUrl> opened;
    TAboutForm about([&](const QUrl& url) { opened.push_back(url); });
    Click(about.DownloadLinkLbl);
    Click(about.FontLinkLbl);
    Click(about.MailLinkLbl);
    // Only the addresses the build was given open; an empty one is no link.
    std::vector<QUrl> expected;
    if (!listavo::product::kDownloadUrl.empty()) expected.emplace_back(Str(listavo::product::kDownloadUrl));
    if (!listavo::product::kFontUrl.empty()) expected.emplace_back(Str(listavo::product::kFontUrl));
    if (!listavo::product::kAuthorMail.empty()) {
        expected.emplace_back(QStringLiteral("mailto:") + Str(listavo::product::kAuthorMail));
    }
    // Order counts: the clicks go download, font, mail, and expected is filled the same way. With
    // only a mail address given, three clicks must open one mailto URL.
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(about.DownloadLinkLbl->text(), Str(listavo::product::kDownloadUrl));

    LinkLabel* link = about.DownloadLinkLbl;
    // Colours are compared with the label's own palette, so the check does not depend on the
    // theme.
    EXPECT_EQ(link->TextColour(), link->palette().color(QPalette::Link));
    EXPECT_TRUE(link->font().underline());
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->TextColour(), link->palette().color(QPalette::Highlight));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->TextColour(), link->palette().color(QPalette::Link));
}

}  // namespace
