#pragma once

#include <QTreeWidget>

// A folder list as drive-and-folder choosers show it: the open folder with the folders
// above it, and its subfolders below. A click only highlights a folder; a double click
// or Enter opens it, and only the open folder counts as chosen.
class FolderTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit FolderTree(QWidget* parent = nullptr);

    // The open folder in the host's notation ("C:\Tools", "/home/ann"); empty at first.
    QString path() const { return m_path; }
    // Opens the folder at path; false, changing nothing, when it is no existing folder.
    bool setPath(const QString& path);

Q_SIGNALS:
    void pathChanged(const QString& path);

protected:
    // Folders open by a double click, not by expand arrows.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void rebuild();

    QString m_path;
};
