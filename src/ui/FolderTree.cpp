/*
 * Shows a folder as the chain of its ancestors, root first, with each item expanded under the one
 * before it, followed by the folder's subfolders sorted by name, ignoring case. setPath checks and
 * normalises the path, and rebuilds and emits pathChanged only when the path changed. Activating
 * an item opens the full path stored on it.
 */
#include "ui/FolderTree.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>

namespace {

constexpr int PathRole = Qt::UserRole;

// The folders from the root down to path, each with its full path.
QStringList foldersAbove(const QString& path)
{
    QStringList chain;
    QDir folder(path);
    chain.prepend(folder.absolutePath());
    // cdUp fails at the root, which ends the loop: "/home/user" gives "/", "/home", "/home/user".
    while (folder.cdUp())
        chain.prepend(folder.absolutePath());
    return chain;
}

QString nameOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(path) : name; // a root shows as "C:\" or "/"
}

} // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(12);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { setPath(item->data(0, PathRole).toString()); });
}

bool FolderTree::setPath(const QString& path)
{
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir())
        return false;
    // The path is cleaned and put in native separators, so two spellings of one folder compare
    // equal and cause no rebuild.
    const QString opened = QDir::toNativeSeparators(QDir::cleanPath(folder.absoluteFilePath()));
    if (opened == m_path)
        return true;
    m_path = opened;
    rebuild();
    Q_EMIT pathChanged(m_path);
    return true;
}

void FolderTree::rebuild()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* parent = invisibleRootItem();
    for (const QString& folder : foldersAbove(m_path)) {
        auto* item = new QTreeWidgetItem(parent, {nameOf(folder)});
        item->setIcon(0, open);
        // Each item keeps its full path under PathRole, for activation.
        item->setData(0, PathRole, folder);
        item->setExpanded(true);
        parent = item;
    }
    const QDir current(m_path);
    const QStringList subfolders = current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        auto* item = new QTreeWidgetItem(parent, {name});
        item->setIcon(0, closed);
        item->setData(0, PathRole, current.absoluteFilePath(name));
    }
    // The opened folder, the last item of the chain, becomes current and is scrolled into view.
    setCurrentItem(parent);
    scrollToItem(parent);
}
