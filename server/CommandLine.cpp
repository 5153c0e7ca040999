#include "CommandLine.h"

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

void readGenerate(std::string_view value, ServerOptions& options) {
    const std::optional<long> centers = wholeNumber(value);
    if (!centers || *centers < 1 || *centers > MaximumKey) {
        throw CommandLineError("--generate expects a number of centers from 1 to " +
                               std::to_string(MaximumKey) + ", not \"" + std::string(value) + "\"");
    }
    options.fill = ServerOptions::Fill::Generated;
    options.generatedCenters = static_cast<int>(*centers);
}

// USER:PASSWORD, split at the first colon as Basic authentication does. The messages never
// quote the value: it holds a password.
void readAuth(std::string_view value, ServerOptions& options) {
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        throw CommandLineError("--auth expects USER:PASSWORD with a user name before the colon");
    }
    options.security.user = value.substr(0, colon);
    options.security.password = value.substr(colon + 1);
}

void readReadTimeout(std::string_view value, ServerOptions& options) {
    const std::optional<long> seconds = wholeNumber(value);
    if (!seconds || *seconds < 1 || *seconds > 3600) {
        throw CommandLineError("--read-timeout expects seconds from 1 to 3600, not \"" +
                               std::string(value) + "\"");
    }
    options.readTimeout = std::chrono::seconds(*seconds);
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
        readGenerate(arguments.value(), options);
    }
}

void readOption(Arguments& arguments, ServerOptions& options, bool& filled) {
    const std::string_view name = arguments.name();
    if (name == "--help" || name == "-h") {
        arguments.noValue();
        options.help = true;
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
        readReadTimeout(arguments.value(), options);
    } else if (name == "--auth") {
        readAuth(arguments.value(), options);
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
    return options;
}

std::string usageText(std::string_view program) {
    std::string text = "Usage: " + std::string(program) + " [options]\n";
    text += R"(
Stand-in for the Stowline reference-data web service: SOAP 1.1 over HTTP, data in SQLite.

Options:
  --listen HOST:PORT    address to listen on (default 127.0.0.1:8080; port 0 picks a free
                        one)
  --db PATH             SQLite database file, created with its tables when missing
                        (default stowline.db)
  --demo-data           fill an empty database with a small demonstration operation
  --generate CENTERS    fill an empty database with a large synthetic operation: CENTERS
                        centers (at most 32767), a tenth as many routes and storage
                        locations, spread over 30 facilities
  --auth USER:PASSWORD  answer every request that lacks these Basic credentials with
                        HTTP 401; the password is split off at the first colon
  --tls CERT KEY        serve HTTPS with the certificate (chain) and private key in these
                        PEM files
  --read-timeout SECONDS
                        time a request's headers, and then its body, may take to arrive
                        before it is answered 408 and its connection closed; also how
                        long an idle connection is kept (default 5)
  --help                show this text

On start it prints one line with the server name to pass to LoadData, for example
http://127.0.0.1:8080 (https://... with --tls). With --auth the client adds the
credentials to it, percent-encoded where a URL needs it: http://USER:PASSWORD@127.0.0.1:8080.
The endpoint is that name followed by
)";
    text += AsmxPath;
    text += "; its WSDL is served at the endpoint\nfollowed by ?WSDL. " +
            std::to_string(DefaultWorkerThreads) +
            " workers answer the requests in the order they have arrived\nwhole. At most " +
            std::to_string(MaximumConnections) +
            " connections are open at once; one more is answered 503 with\nRetry-After. SIGINT "
            "or SIGTERM stops the server.\n";
    return text;
}

std::string serverName(const std::string& host, int port, bool tls) {
    return (tls ? "https://" : "http://") + hostAndPort(host, port);
}

} // namespace stowline::server
