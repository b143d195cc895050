#pragma once
// Runs a picture converter in a process of its own, so that the decoding limits hold for it too:
// it works in a private folder holding its input (and any files it is given), it is killed once
// it runs past MagickRuntime's decoding time, and it may map no more than kMaxAddressSpace, use
// no more processor time than that and write no file larger than its output allowance.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class BoundedChild {
public:
    static constexpr qint64 kMaxAddressSpace = qint64(2) << 30;

    struct Request {
        QString program;                                   // a name looked up on the path
        QStringList arguments;                             // names relative to the private folder
        QList<std::pair<QString, QByteArray>> files;       // written into the folder first
        QString output;                                    // the file read back
        bool bOutputIsStandardOutput = false;              // the child's output goes to that file
        QStringList folderVariables;                       // environment variables set to the folder
        qint64 nMaxOutput = 0;                             // bytes the output may take
    };

    // The output's bytes in *pOutput. Returns ImageKitError::kSuccess or the kit's code:
    // kFormatNotSupported when the program is not there, kFileFormat when it fails, is stopped
    // (a file limit among them) or leaves no output, kInvalidSize for an output over its allowance.
    static int Run(const Request& request, QByteArray* pOutput);
};
