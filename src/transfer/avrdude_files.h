#pragma once
// The files of one avrdude run, handed to it as names it can open.
//
// avrdude on Windows reads its command line in the ANSI code page: a path
// with characters outside it (a user folder "Łukasz 田中" on a Western
// Windows, an unpacked zip under it) reaches it as question marks, and it
// can neither open nor write the file. Such a run is therefore started in
// one folder of the user's (the exchange folder) and given only plain
// names there: a file that lies in that folder by its name, any other one
// through a copy made before the run (what avrdude reads) or after it
// (what avrdude wrote). Plain ASCII paths reach avrdude unchanged.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace bq {

// One memory operation: avrdude reads the memory into the file ('r') or
// writes the file into the memory ('w').
struct FileOperation {
    QString memory;
    QChar op;
    QString file;
};

struct FileCopy {
    QString from;
    QString to;
    bool operator==(const FileCopy &o) const { return from == o.from && to == o.to; }
};

struct StagedRun {
    QString config;         // what -C names ("" for avrdude's own)
    QStringList operations; // memory:op:file:i, as given to -U
    QList<FileCopy> before; // into the folder before the run
    QList<FileCopy> after;  // out of the folder after it
    QStringList leftovers;  // names in the folder to remove after the run
};

// Whether every character of the path is printable ASCII, which every code
// page holds as it is.
bool plainAscii(const QString &path);

// The run's files for avrdude started in `folder`.
StagedRun stageInFolder(const QString &folder, const QString &config, const QList<FileOperation> &operations);

// The operations with their files as they are.
QStringList operationsAsGiven(const QList<FileOperation> &operations);

} // namespace bq
