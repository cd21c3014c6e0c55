#pragma once
// Hosts as the operator writes them for a server: a name, an IPv4 address, or an IPv6 address bare
// ("::1") or in brackets as in a URL ("[::1]", "[::1]:7300"). A socket takes the address without its
// brackets. Every setting that names a server (the cluster node, the rig server) reads its host here.

#include <QString>

namespace NetHost {

// A text that starts with a bracketed host: the address inside the brackets, and the text after "]" as
// it stands. False when the text (leading blanks aside) does not start with "[" ... "]".
bool Bracketed(const QString& text, QString& host, QString& rest);

// The host a socket is to connect to: the address inside brackets when the whole text is one bracketed
// host, else the text itself; blanks around it dropped.
QString Unbracketed(const QString& text);

// Whether two hosts, each without brackets, name the same server as written: addresses compared as
// addresses (every written form of an IPv6 address alike, and an IPv4 address like its IPv6-mapped
// form), names without regard to letter case. A name and an address are never the same here.
bool SameHost(const QString& a, const QString& b);

}  // namespace NetHost
