/*
 * Builds the widgets the pages share: a bordered page, a fixed-size scroll area and a placed group
 * box. ScrollBox needs a page that already has a layout, such as one from PageWithBorder.
 */
#include "app/PageParts.h"

#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quenlor::app {

void GivePageBorder(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(kPageBorder, kPageBorder, kPageBorder, kPageBorder);
}

// The page has no parent, so the caller owns it until it is placed in another widget.
QWidget* PageWithBorder(const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  GivePageBorder(page);
  return page;
}

QScrollArea* ScrollBox(QWidget* page, const char* name, QSize contentSize) {
  auto* box = new QScrollArea(page);
  box->setObjectName(QString::fromLatin1(name));
  // Not resizable, so the content keeps contentSize and scrolls when the box is smaller.
  box->setWidgetResizable(false);
  auto* content = new QWidget;
  content->setObjectName(QString::fromLatin1(name) + QStringLiteral("Content"));
  content->setFixedSize(contentSize);
  box->setWidget(content);
  page->layout()->addWidget(box);
  return box;
}

QGroupBox* GroupBox(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  auto* box = new QGroupBox(QString::fromLatin1(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  return box;
}

}  // namespace quenlor::app
