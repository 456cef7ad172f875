// daxoctl upload [--db PATH]: one forced upload of the blocks waiting in the
// database, as the application's "Upload now" does; while the application
// runs on that database, it is asked to upload instead.
#include "PipelineCommand.h"
#include "RunningApp.h"
#include "ServiceCommand.h"
#include "StoreCommand.h"

#include "common/Scheduler.h"
#include "services/Uploader.h"

namespace {

// When the application holds the database, this only asks it to upload and exits 0. Otherwise it
// checks the sign-in and the device registration, opens the store, and flushes the waiting blocks
// itself.
int run(daxoctl::Context& context, const QStringList& arguments)
{
    daxoctl::Args args(arguments);
    const auto db = args.option(QStringLiteral("--db"));
    args.expectNoMore();
    const QString path = daxoctl::databasePath(db);
    // An empty lock means the application is running on that database; this process then leaves
    // the store alone.
    const auto lock = daxoctl::writerLockUnlessRunning(path, QStringLiteral("upload"));
    if (!lock) {
        daxoctl::runningApp::ask(QStringLiteral("UploadNow"), QStringLiteral("Upload now in its Settings › General"));
        daxoctl::out(QStringLiteral("Asked DAXO Activity to upload the waiting blocks now; "
                                    "Settings › General shows how it went."));
        // Exit 0 means only that the request was sent; how the upload went is shown in the
        // application.
        return 0;
    }
    // The sign-in check comes before the store is opened, so a signed-out run never touches the
    // database.
    daxo::Keychain& keychain = daxoctl::signedInKeychain(context);
    // Besides the sign-in, uploading needs the device identifier kept in the keychain; without it,
    // the command fails with exit 1.
    if (!keychain.get(daxo::Keychain::Key::deviceUuid))
        throw daxoctl::Failure("This computer is not registered as a device: sign in again with daxoctl login");

    // Passing std::nullopt to accountOption means the signed-in account owns the store's rows.
    const auto store = daxoctl::openStore(path, daxoctl::accountOption(context, std::nullopt));
    const auto client = daxoctl::makeClient(context);
    daxo::SystemScheduler scheduler;
    daxo::Uploader uploader(*store, *client, keychain, scheduler);
    // Filled only by the batchSent signal. If it is never emitted, the counts printed are those of
    // a default-constructed Batch.
    daxo::Uploader::Batch batch;
    // The lambda captures batch by reference. This is sound only because the uploader and batch
    // are both locals of this function and outlive the connection's use.
    QObject::connect(&uploader, &daxo::Uploader::batchSent, [&](const daxo::Uploader::Batch& sent) { batch = sent; });

    // Runs one forced flush labelled "daxoctl" and blocks until it ends.
    daxo::waitForTask(uploader.flush(QStringLiteral("daxoctl"), daxo::Uploader::Flush::forced));
    // Checked after the flush: an error recorded by the uploader becomes exit 1 with its text.
    if (const auto error = uploader.lastError())
        throw daxoctl::Failure(error->toStdString());
    // The pending count is read after the flush, so it counts what is still waiting after this
    // batch.
    daxoctl::out(QStringLiteral("sent %1, accepted %2, rejected %3, pending %4")
                     .arg(batch.sent)
                     .arg(batch.accepted)
                     .arg(batch.rejected)
                     .arg(uploader.pendingCount()));
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("upload"), QStringLiteral("[--db PATH]"), run,
        QStringLiteral("Sends up to 500 waiting activity blocks to the service now and says what it accepted; "
                       "while DAXO Activity runs, asks it to.")}};

} // namespace
