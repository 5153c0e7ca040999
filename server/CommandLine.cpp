#include "CommandLine.h"

#include "CredentialsFile.h"
#include "HttpService.h"
#include "Schema.h"

#include <stowline/ServiceNamespace.h>

#include <charconv>
#include <optional>

namespace stowline::server {
namespace {

std::optional<long> wholeNumber(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void readListen(std::string_view value, ServerOptions& options) {
    // HOST:PORT, the host possibly a bracketed IPv6 address.
    const std::size_t colon = value.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        throw CommandLineError("--listen expects HOST:PORT, not \"" + std::string(value) + "\"");
    }
    std::string_view host = value.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::optional<long> port = wholeNumber(value.substr(colon + 1));
    if (host.empty() || !port || *port < 0 || *port > 65535) {
        throw CommandLineError("--listen expects HOST:PORT with a port from 0 to 65535, not \"" +
                               std::string(value) + "\"");
    }
    options.host = host;
    options.port = static_cast<int>(*port);
}

// A whole number from `lowest` to `highest`.
long boundedNumber(std::string_view option, std::string_view value, long lowest, long highest,
                   std::string_view unit) {
    const std::optional<long> number = wholeNumber(value);
    if (!number || *number < lowest || *number > highest) {
        throw CommandLineError(std::string(option) + " expects " + std::string(unit) + " from " +
                               std::to_string(lowest) + " to " + std::to_string(highest) +
                               ", not \"" + std::string(value) + "\"");
    }
    return *number;
}

// USER:PASSWORD, split at the first colon as Basic authentication does. The messages never
// quote the value: it holds a password.
void readAuth(std::string_view value, ServerOptions& options) {
    if (!takeCredentials(value, options.security)) {
        throw CommandLineError("--auth expects USER:PASSWORD with a user name before the colon and "
                               "a password after it");
    }
}

// The arguments one option at a time: its name, and its value written after "=" or as the
// next argument.
class Arguments {
public:
    explicit Arguments(std::span<const std::string_view> all) : m_all(all) {}

    bool next() {
        if (++m_at >= m_all.size()) {
            return false;
        }
        m_name = m_all[m_at];
        m_inlineValue.reset();
        if (const std::size_t equals = m_name.find('=');
            m_name.starts_with("--") && equals != std::string_view::npos) {
            m_inlineValue = m_name.substr(equals + 1);
            m_name = m_name.substr(0, equals);
        }
        return true;
    }

    std::string_view name() const { return m_name; }

    std::string_view value() {
        if (m_inlineValue) {
            return *m_inlineValue;
        }
        return following(std::string(m_name) + " needs a value");
    }

    // The next argument, which an option takes as a further value.
    std::string_view following(const std::string& missing) {
        if (m_at + 1 >= m_all.size()) {
            throw CommandLineError(missing);
        }
        return m_all[++m_at];
    }

    void noValue() const {
        if (m_inlineValue) {
            throw CommandLineError(std::string(m_name) + " takes no value");
        }
    }

private:
    std::span<const std::string_view> m_all;
    std::size_t m_at = static_cast<std::size_t>(-1);
    std::string_view m_name;
    std::optional<std::string_view> m_inlineValue;
};

void readTls(Arguments& arguments, ServerOptions& options) {
    const std::string missing = "--tls needs a certificate file and a key file";
    options.security.certificateFile = arguments.value();
    options.security.keyFile = arguments.following(missing);
    if (options.security.certificateFile.empty() || options.security.keyFile.empty()) {
        throw CommandLineError(missing);
    }
}

void readFill(Arguments& arguments, ServerOptions& options, bool& filled) {
    if (filled) {
        throw CommandLineError("--demo-data and --generate exclude each other");
    }
    filled = true;
    if (arguments.name() == "--demo-data") {
        arguments.noValue();
        options.fill = ServerOptions::Fill::Demo;
    } else {
        options.fill = ServerOptions::Fill::Generated;
        options.generatedCenters = static_cast<int>(
            boundedNumber("--generate", arguments.value(), 1, MaximumKey, "a number of centers"));
    }
}

void readOption(Arguments& arguments, ServerOptions& options, bool& filled) {
    const std::string_view name = arguments.name();
    if (name == "--help" || name == "-h") {
        arguments.noValue();
        options.help = true;
    } else if (name == "--version") {
        arguments.noValue();
        options.version = true;
    } else if (name == "--listen") {
        readListen(arguments.value(), options);
    } else if (name == "--db") {
        options.databasePath = arguments.value();
        if (options.databasePath.empty()) {
            throw CommandLineError("--db needs a file name");
        }
    } else if (name == "--demo-data" || name == "--generate") {
        readFill(arguments, options, filled);
    } else if (name == "--read-timeout") {
        options.limits.readTimeout =
            std::chrono::seconds(boundedNumber(name, arguments.value(), 1, 3600, "seconds"));
    } else if (name == "--connections") {
        options.limits.connections = static_cast<unsigned>(
            boundedNumber(name, arguments.value(), 1, MaximumConnections, "a number"));
    } else if (name == "--connections-per-client") {
        options.limits.clientConnections = static_cast<unsigned>(
            boundedNumber(name, arguments.value(), 1, MaximumConnections, "a number"));
    } else if (name == "--auth") {
        readAuth(arguments.value(), options);
    } else if (name == "--auth-file") {
        options.credentialsFile = arguments.value();
        if (options.credentialsFile.empty()) {
            throw CommandLineError("--auth-file needs a file name");
        }
    } else if (name == "--tls") {
        readTls(arguments, options);
    } else {
        // Only the name: the value of a mistyped --auth is a password.
        throw CommandLineError("unknown option \"" + std::string(name) + "\"");
    }
}

} // namespace

ServerOptions parseCommandLine(std::span<const std::string_view> arguments) {
    ServerOptions options;
    bool filled = false;
    Arguments reader(arguments);
    while (reader.next()) {
        readOption(reader, options, filled);
    }
    if (options.security.asksForCredentials() && !options.credentialsFile.empty()) {
        throw CommandLineError("--auth and --auth-file exclude each other");
    }
    return options;
}

std::string usageText(std::string_view program) {
    std::string text = "Usage: " + std::string(program) + " [options]\n";
    text += R"(
Stand-in for the Stowline reference-data web service: SOAP 1.1 over HTTP, data in SQLite.

Options:
  --listen HOST:PORT    address to listen on (default 127.0.0.1:8080; port 0 picks a free
                        one); one that other machines can reach needs --auth or
                        --auth-file, and --tls
  --db PATH             SQLite database file, created with its tables when missing
                        (default stowline.db)
  --demo-data           fill an empty database with a small demonstration operation
  --generate CENTERS    fill an empty database with a large synthetic operation: CENTERS
                        centers (at most 32767), a tenth as many routes and storage
                        locations, spread over 30 facilities
  --auth-file FILE      answer every request that lacks the credentials in FILE, one line
                        USER:PASSWORD that only its owner may read or write, with HTTP 401;
                        Digest is accepted, and Basic over TLS
  --auth USER:PASSWORD  the same with the credentials given here, where every user of the
                        machine can read them in the process list
  --tls CERT KEY        serve HTTPS (TLS 1.2 and 1.3) with the certificate (chain) and
                        private key in these PEM files
  --read-timeout SECONDS
                        how long a request's line and headers may take from the
                        connection's start or the previous request's end, and how long a
                        connection may stay silent; a body must then keep up 16 KiB a
                        second (default 5)
  --connections COUNT   connections open at once in all (default and at most 1000)
  --connections-per-client COUNT
                        connections one client address may hold open at once (default 32);
                        fewer as the server fills
  --version             show the version
  --help                show this text

On start it prints one line with the server name to pass to LoadData, for example
http://127.0.0.1:8080 (https://... with --tls). With credentials the client adds them to
it, percent-encoded where a URL needs it: http://USER:PASSWORD@127.0.0.1:8080.
The endpoint is that name followed by
)";
    text += AsmxPath;
    text += "; its WSDL is served at the endpoint\nfollowed by ?WSDL. At most " +
            std::to_string(DefaultConcurrentAnswers) +
            " requests are answered at once.\nSIGINT or SIGTERM stops the server.\n";
    return text;
}

std::string serverName(const std::string& host, int port, bool tls) {
    return (tls ? "https://" : "http://") + hostAndPort(host, port);
}

} // namespace stowline::server
