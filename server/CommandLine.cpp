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

} // namespace

ServerOptions parseCommandLine(std::span<const std::string_view> arguments) {
    ServerOptions options;
    bool filled = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string_view> inlineValue;
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const auto value = [&]() -> std::string_view {
            if (inlineValue) {
                return *inlineValue;
            }
            if (i + 1 >= arguments.size()) {
                throw CommandLineError(std::string(name) + " needs a value");
            }
            return arguments[++i];
        };
        const auto noValue = [&] {
            if (inlineValue) {
                throw CommandLineError(std::string(name) + " takes no value");
            }
        };
        const auto fillOnce = [&] {
            if (filled) {
                throw CommandLineError("--demo-data and --generate exclude each other");
            }
            filled = true;
        };

        if (name == "--help" || name == "-h") {
            noValue();
            options.help = true;
        } else if (name == "--listen") {
            readListen(value(), options);
        } else if (name == "--db") {
            options.databasePath = value();
            if (options.databasePath.empty()) {
                throw CommandLineError("--db needs a file name");
            }
        } else if (name == "--demo-data") {
            noValue();
            fillOnce();
            options.fill = ServerOptions::Fill::Demo;
        } else if (name == "--generate") {
            fillOnce();
            readGenerate(value(), options);
        } else if (name == "--read-timeout") {
            const std::string_view text = value();
            const std::optional<long> seconds = wholeNumber(text);
            if (!seconds || *seconds < 1 || *seconds > 3600) {
                throw CommandLineError("--read-timeout expects seconds from 1 to 3600, not \"" +
                                       std::string(text) + "\"");
            }
            options.readTimeout = std::chrono::seconds(*seconds);
        } else if (name == "--auth") {
            readAuth(value(), options);
        } else if (name == "--tls") {
            options.security.certificateFile = value();
            if (i + 1 >= arguments.size()) {
                throw CommandLineError("--tls needs a certificate file and a key file");
            }
            options.security.keyFile = arguments[++i];
            if (options.security.certificateFile.empty() || options.security.keyFile.empty()) {
                throw CommandLineError("--tls needs a certificate file and a key file");
            }
        } else {
            // Only the name: the value of a mistyped --auth is a password.
            throw CommandLineError("unknown option \"" + std::string(name) + "\"");
        }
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
