/*
 * Implements a GsfOutput subclass in plain C style whose writes and seeks go to a QIODevice.
 * Create registers the type on first use and makes an instance; libgsf then calls sinkWrite,
 * sinkSeek and sinkClose through the class table that classInit filled. They share the status
 * field of the instance, which starts at 0 and keeps the first failure. The device is borrowed and
 * must outlive the sink's use.
 */
#include "framework/storage/GsfSaveFileSink.h"

#include "framework/storage/GsfLibrary.h"
#include "framework/storage/GsfRuntime.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>

namespace {

// GObject treats an instance as its parent type, so base has to stay the first member for the
// casts in sinkOf and Create to hold.
struct SinkObject {
    GsfOutput base;
    QIODevice* device;
    qint64 failAfter;
    qint64 written;
    SCODE status;
};

struct SinkClass {
    GsfOutputClass base;
};

SinkObject* sinkOf(GsfOutput* output) { return reinterpret_cast<SinkObject*>(output); }

} // namespace

// Only file devices carry an error code to translate; for others, such as a QBuffer, the result is
// the fallback.
SCODE GsfSaveFileSink::DeviceStatus(const QIODevice* device, SCODE fallback)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(device)) {
        switch (file->error()) {
        case QFileDevice::ResourceError: return STG_E_MEDIUMFULL;
        case QFileDevice::RenameError:
        case QFileDevice::PermissionsError:
        case QFileDevice::OpenError: return STG_E_ACCESSDENIED;
        default: break;
        }
    }
    return fallback;
}

namespace {

gboolean fail(SinkObject* sink, SCODE status, const QString& what)
{
    // Later failures are mostly consequences of the first, so they do not replace its code.
    if (sink->status == 0)
        sink->status = status;
    // The text is passed as an argument to "%s", since a percent sign in a device message would
    // otherwise be read as a format.
    GsfRuntime::Ensure().outputSetError(&sink->base, 0, "%s", qPrintable(what));
    return FALSE;
}

gboolean sinkWrite(GsfOutput* output, size_t count, const guint8* data)
{
    SinkObject* sink = sinkOf(output);
    if (sink->status != 0)
        return FALSE;
    qint64 allowed = qint64(count);
    bool injected = false;
    // With failAfter 1000, 900 bytes written and 300 more asked for, 100 still reach the device
    // and then the write fails. Landing exactly on 1000 succeeds; the next non-empty write fails.
    if (sink->failAfter >= 0 && sink->written + allowed > sink->failAfter) {
        allowed = std::max<qint64>(0, sink->failAfter - sink->written);
        injected = true;
    }
    const char* p = reinterpret_cast<const char*>(data);
    // The device may take fewer bytes than offered, so the rest is offered again; zero counts as
    // failure, or the loop might never end.
    while (allowed > 0) {
        const qint64 n = sink->device->write(p, allowed);
        if (n <= 0)
            return fail(sink, GsfSaveFileSink::DeviceStatus(sink->device, STG_E_WRITEFAULT), sink->device->errorString());
        p += n;
        allowed -= n;
        // Counts bytes passed on, not the file's length: overwriting after a seek back adds to it
        // again.
        sink->written += n;
    }
    if (injected)
        return fail(sink, STG_E_WRITEFAULT, QStringLiteral("write failure injected for testing"));
    return TRUE;
}

gboolean sinkSeek(GsfOutput* output, gsf_off_t offset, GSeekType whence)
{
    SinkObject* sink = sinkOf(output);
    if (sink->status != 0)
        return FALSE;
    // The device wants an absolute position, so relative offsets are resolved from the offset and
    // size kept in the base object. At size 4096, -512 from the end gives 3584.
    gsf_off_t pos = offset;
    if (whence == G_SEEK_CUR)
        pos += output->cur_offset;
    else if (whence == G_SEEK_END)
        pos += output->cur_size;
    if (pos < 0 || !sink->device->seek(pos))
        return fail(sink, STG_E_WRITEFAULT, QStringLiteral("seek failed"));
    return TRUE;
}

gboolean sinkClose(GsfOutput* output)
{
    // Committing is the caller's, once it has seen the whole write succeed.
    return sinkOf(output)->status == 0 && GsfRuntime::Ensure().outputError(output) == nullptr;
}

void classInit(gpointer klass, gpointer)
{
    auto* outputClass = static_cast<GsfOutputClass*>(klass);
    outputClass->Write = sinkWrite;
    outputClass->Seek = sinkSeek;
    outputClass->Close = sinkClose;
}

GType sinkType()
{
    // A GObject type name can be registered only once in a process, hence the static.
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(SinkClass);
        info.class_init = classInit;
        info.instance_size = sizeof(SinkObject);
        const GsfLibrary& gsf = GsfRuntime::Ensure();
        return gsf.typeRegisterStatic(gsf.outputGetType(), "VelmetSaveFileSink", &info, GTypeFlags(0));
    }();
    return type;
}

} // namespace

_GsfOutput* GsfSaveFileSink::Create(QIODevice* device, qint64 failAfter)
{
    const GsfLibrary& gsf = GsfRuntime::Ensure();
    auto* output = static_cast<GsfOutput*>(gsf.objectNew(sinkType(), nullptr));
    SinkObject* sink = sinkOf(output);
    sink->device = device;
    sink->failAfter = failAfter;
    sink->written = 0;
    sink->status = 0;
    return output;
}

SCODE GsfSaveFileSink::Status(_GsfOutput* sink)
{
    return sinkOf(sink)->status;
}

void GsfSaveFileSink::Abort(_GsfOutput* sink, SCODE status)
{
    // After a failed write this keeps the original code; otherwise the given status makes the
    // writes that closing the root still attempts return at once.
    fail(sinkOf(sink), status, QStringLiteral("write abandoned"));
}
