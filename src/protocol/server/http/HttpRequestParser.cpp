#include "HttpRequestParser.h"

namespace {
HttpRequestParser *self(http_parser *parser)
{
    return static_cast<HttpRequestParser *>(parser->data);
}

// Room for the separators of a header line (": " and CRLF), so that many tiny headers count too.
constexpr size_t kHeaderLineOverhead = 4;
} // namespace

HttpRequestParser::HttpRequestParser(qsizetype maxHeadSize, int maxHeaderCount)
    : m_maxHeadSize(maxHeadSize)
    , m_maxHeaderCount(maxHeaderCount)
{
    http_parser_init(&m_parser, HTTP_REQUEST);
    m_parser.data = this;
    http_parser_settings_init(&m_settings);
    m_settings.on_message_begin = &HttpRequestParser::onMessageBegin;
    m_settings.on_url = &HttpRequestParser::onUrl;
    m_settings.on_header_field = &HttpRequestParser::onHeaderField;
    m_settings.on_header_value = &HttpRequestParser::onHeaderValue;
    m_settings.on_headers_complete = &HttpRequestParser::onHeadersComplete;
    m_settings.on_body = &HttpRequestParser::onBody;
    m_settings.on_message_complete = &HttpRequestParser::onMessageComplete;
}

qsizetype HttpRequestParser::feed(const char *data, qsizetype size)
{
    if (m_failure != Failure::None || m_messageComplete || size <= 0)
        return 0;
    if (HTTP_PARSER_ERRNO(&m_parser) == HPE_PAUSED)
        http_parser_pause(&m_parser, 0);
    const size_t consumed = http_parser_execute(&m_parser, &m_settings, data, size_t(size));
    const http_errno error = HTTP_PARSER_ERRNO(&m_parser);
    if (error != HPE_OK && error != HPE_PAUSED && m_failure == Failure::None)
        m_failure = Failure::Malformed;
    return qsizetype(consumed);
}

HttpRequestHead HttpRequestParser::takeHead()
{
    m_headReady = false;
    return std::move(m_head);
}

QByteArray HttpRequestParser::failureText() const
{
    if (m_failure == Failure::HeadTooLarge)
        return QByteArrayLiteral("request head too large");
    if (m_failure == Failure::UnsupportedVersion)
        return QByteArrayLiteral("HTTP version not supported");
    return QByteArray(http_errno_description(HTTP_PARSER_ERRNO(&m_parser)));
}

void HttpRequestParser::startNextMessage()
{
    m_messageComplete = false;
    m_inMessage = false;
    m_headReady = false;
}

int HttpRequestParser::onMessageBegin(http_parser *parser)
{
    HttpRequestParser *p = self(parser);
    p->m_inMessage = true;
    p->m_url.clear();
    p->m_field.clear();
    p->m_value.clear();
    p->m_readingValue = false;
    p->m_headSize = 0;
    p->m_head = HttpRequestHead();
    return 0;
}

int HttpRequestParser::onUrl(http_parser *parser, const char *at, size_t length)
{
    HttpRequestParser *p = self(parser);
    if (!p->countHeadBytes(length))
        return -1;
    p->m_url.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onHeaderField(http_parser *parser, const char *at, size_t length)
{
    HttpRequestParser *p = self(parser);
    if (p->m_readingValue)
        p->storePendingHeader();
    if (!p->countHeadBytes(length + (p->m_field.isEmpty() ? kHeaderLineOverhead : 0)))
        return -1;
    p->m_field.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onHeaderValue(http_parser *parser, const char *at, size_t length)
{
    HttpRequestParser *p = self(parser);
    if (!p->countHeadBytes(length))
        return -1;
    p->m_readingValue = true;
    p->m_value.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onHeadersComplete(http_parser *parser)
{
    HttpRequestParser *p = self(parser);
    // The framing rules of any other version (a later major one above all) are not those
    // implemented here, so such a request cannot be read safely.
    if (parser->http_major != 1 || parser->http_minor > 1) {
        p->m_failure = Failure::UnsupportedVersion;
        return -1;
    }
    if (p->m_readingValue || !p->m_field.isEmpty())
        p->storePendingHeader();
    if (p->m_head.headers.size() > p->m_maxHeaderCount) {
        p->m_failure = Failure::HeadTooLarge;
        return -1;
    }

    http_parser_url url;
    http_parser_url_init(&url);
    if (http_parser_parse_url(
            p->m_url.constData(), size_t(p->m_url.size()), parser->method == HTTP_CONNECT, &url)
        != 0)
        return -1; // answered as malformed
    if (url.field_set & (1 << UF_PATH))
        p->m_head.path = p->m_url.mid(url.field_data[UF_PATH].off, url.field_data[UF_PATH].len);
    else
        p->m_head.path = QByteArrayLiteral("/");
    if (url.field_set & (1 << UF_QUERY))
        p->m_head.query = p->m_url.mid(url.field_data[UF_QUERY].off, url.field_data[UF_QUERY].len);

    p->m_head.method = http_method_str(http_method(parser->method));
    p->m_head.httpMajor = parser->http_major;
    p->m_head.httpMinor = parser->http_minor;
    const bool chunked = parser->flags & F_CHUNKED;
    if (chunked)
        p->m_head.declaredBodySize = -1;
    else if (parser->flags & F_CONTENTLENGTH)
        p->m_head.declaredBodySize = qint64(qMin<uint64_t>(parser->content_length, uint64_t(INT64_MAX)));
    else
        p->m_head.declaredBodySize = 0;
    // An upgrade or CONNECT hands the connection to another protocol that is not spoken here.
    p->m_head.keepAlive = http_should_keep_alive(parser) && !parser->upgrade && !(parser->flags & F_UPGRADE)
        && parser->method != HTTP_CONNECT;
    for (const auto &[name, value] : std::as_const(p->m_head.headers)) {
        if (name == "expect" && value.trimmed().compare("100-continue", Qt::CaseInsensitive) == 0)
            p->m_head.expectsContinue = parser->http_major == 1 && parser->http_minor >= 1;
    }
    p->m_headReady = true;

    if (chunked || p->m_head.declaredBodySize > 0)
        http_parser_pause(parser, 1);
    return 0;
}

int HttpRequestParser::onBody(http_parser *parser, const char *at, size_t length)
{
    HttpRequestParser *p = self(parser);
    if (!p->m_bodySink || !p->m_bodySink(at, qsizetype(length)))
        http_parser_pause(parser, 1);
    return 0;
}

int HttpRequestParser::onMessageComplete(http_parser *parser)
{
    HttpRequestParser *p = self(parser);
    p->m_messageComplete = true;
    http_parser_pause(parser, 1);
    return 0;
}

bool HttpRequestParser::countHeadBytes(size_t length)
{
    m_headSize += qsizetype(length);
    if (m_headSize > m_maxHeadSize) {
        m_failure = Failure::HeadTooLarge;
        return false;
    }
    return true;
}

void HttpRequestParser::storePendingHeader()
{
    m_head.headers.append({ m_field.toLower(), m_value.trimmed() });
    m_field.clear();
    m_value.clear();
    m_readingValue = false;
}
