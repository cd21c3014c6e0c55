#pragma once
// What the three XML callbook clients share: the document they load, the progress text on the main
// window's status line, the reading of a failed load into record messages, the walk over a reply's
// elements and the building of the address lines.

#include "platform/Clock.h"
#include "platform/Stopwatch.h"
#include "platform/XmlDocument.h"

#include <QDateTime>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <functional>

class CallbookInfo;

class XmlLookup {
public:
    virtual ~XmlLookup() = default;

    // Ends the sessions of every service: the next look-up of each logs in with the login then stored.
    static void SessionsEnd() { ++SessionClock::Ended(); }

protected:
    explicit XmlLookup(const QString& service) : service_(service) {}

    // Shows "Contacting <service>..." in panel 1 of the main window (not during a batch change) and puts
    // the old text back when it goes out of scope, unless that text was empty.
    class Progress {
    public:
        explicit Progress(const QString& service);
        ~Progress();
        Progress(const Progress&) = delete;
        Progress& operator=(const Progress&) = delete;

    private:
        QString saved_;
        bool shown_ = false;
    };

    // When a service's session began. Its age counts in the local clock's boundaries (hours, minutes)
    // passed since the login, as far as time has passed: a clock set back while the session lasts does
    // not make it younger.
    //
    // A session also ends when the operator saves another login (SessionsEnd): a session counts only when
    // its login was asked for after the last such save, so that a look-up in flight across the save
    // cannot keep the old account's session alive.
    class SessionClock {
    public:
        // Called just before the login request goes out.
        void LoginAsked() { asked_ = Ended(); }
        void Start()
        {
            started_ = Clock::NowLocal();
            age_.Start();
            login_ = asked_;
        }
        bool IsValid() const { return age_.IsValid() && login_ == Ended(); }
        QDateTime Started() const { return started_; }
        // The local time the age counts to: the login's local time and the time passed since.
        QDateTime Now() const { return started_.addMSecs(age_.ElapsedMs()); }

        static int& Ended()
        {
            static int saves = 0;
            return saves;
        }

    private:
        QDateTime started_;
        Clock::Stopwatch age_;
        int asked_ = -1;
        int login_ = -1;
    };

    // The service's address from its setting, else its own; no trailing "/".
    static QString BaseAddress(const QString& setting, const char* ownAddress);

    // Whether the service's login is there to use. Without one a box titled "<service> Connect" says how
    // to get one (firstUse); a user ID whose password is missing was kept while the password was not (no
    // keyring took it), so the box asks only for the password again. The record is marked NotSetUp with
    // the cause in one line.
    bool LoginKnown(const QString& userId, const QString& password, const QString& firstUse,
                    CallbookInfo& record) const;

    // Loads the address and takes the reply only when it is the service's own: a document whose root
    // element is root (any case). A failed load sets the record's messages: "Can't <verb> <service>
    // (<context>)" and what happened for an address that gives no answer, "<service> answered with an
    // error (<context>)" and "HTTP status <n>" for an error status, "Format error in <context> data from <service>" and the
    // cause for a bad reply: no XML, or a document of another kind (the login page of a network that holds
    // the request, a portal, any other web page), which says nothing of the call. An empty reply is a bad
    // reply unless emptyIsFine. False when the load failed (with emptyIsFine, an empty reply gives true and
    // no message).
    bool LoadChecked(const QUrl& url, CallbookInfo& record, const QString& context, const QString& verb,
                     const QString& root, bool emptyIsFine = false);

    // Set the record's messages for a reply that is not the answer asked for: "Format error in <context>
    // data from <service>" and the cause. BadReply for a reply that is no XML (the cause is the parser's),
    // NoAnswer for a well-formed reply that is not the service's answer (the cause is ours).
    void BadReply(CallbookInfo& record, const QString& context, const QString& cause) const;
    void NoAnswer(CallbookInfo& record, const QString& context, const QString& cause) const;

    // Whether the document holds an element at path (path in upper case; names compared upper-cased).
    bool Holds(const QStringList& path) const;

    // Calls visit(upper-cased name, cleaned text) for every child element of the elements named in path
    // (names compared upper-cased unless exactCase): path {"QRZDATABASE", "CALLSIGN"} visits the
    // children of each CALLSIGN element inside the root QRZDATABASE.
    void Walk(const QStringList& path, const std::function<void(const QString&, const QString&)>& visit,
              bool exactCase = false) const;

    // Fills the record's address: the name (when any) first, then the lines; the state (", state") and
    // zip (" - zip") go onto the last line; empty lines dropped; the country last.
    static void AddressFill(CallbookInfo& record, const QString& name, QStringList lines, const QString& state,
                            const QString& zip, const QString& country);

    // A CQ zone text as a zone 1-40, else 0; a locator in its normal form, else empty; a QSL route
    // unless it reads "none".
    static int ZoneOf(const QString& text);
    static QString GridOf(const QString& text);
    static QString QSLViaOf(const QString& text);
    // Latitude and longitude texts (east positive) into the record (west positive), both or neither.
    static void PositionSet(CallbookInfo& record, const QString& latitude, const QString& longitude);

    QString service_;
    XmlDocument document_;
};
