#ifndef ATOMICFILE_H
#define ATOMICFILE_H
#include <QByteArray>
#include <QString>

// Replaces the file at path with content so that a crash or power cut at any moment leaves
// either the old or the new file: temporary file in the same folder, fsync, rename, fsync of
// the folder. Temporary files left by writers that died are removed. Returns false with a
// reason in *error.
bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error);

// Removes the temporary files that writers of path died with: only names of the writer's own
// form (".<file name>.tmp-" and six characters) that are regular files no live writer holds.
// Returns how many went.
int removeStaleTemporaries(const QString& path);

#endif
