#ifndef ATOMICFILE_H
#define ATOMICFILE_H
#include <QByteArray>
#include <QString>

// Replaces the file at path with content so that a crash or power cut at any moment leaves
// either the old or the new file: temporary file in the same folder, fsync, rename, fsync of
// the folder. Temporary files left by writers that died are removed. Returns false with a
// reason in *error.
bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error);

#endif
