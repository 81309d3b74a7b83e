/*
 * Maps backend error codes to the messages learners see and turns an error answer's body into
 * {errorCode, errorMessage}. decode_api_error parses the body, picks the code and server message
 * with first_text, then hands both to error_message_for. error_message_for finds the code's row in
 * kMessages through row_for and chooses between the row text, the server message and kBusy. The
 * table is constant and there is no mutable state, so the functions can be called in any order.
 */
#include "client/api_errors.h"

#include <initializer_list>

namespace studio {
namespace {

// The last fallback: returned by default_error_message, and whenever neither a table row nor a
// non-blank server message supplies a text.
constexpr std::string_view kBusy = "网络或服务暂时繁忙，请稍后再试。";

// Every code in `codes` maps to the same `message`; when `server_message_wins` is set, a non-blank
// server message replaces the table text.
struct MessageRow {
  std::initializer_list<std::string_view> codes;
  std::string_view message;
  bool server_message_wins = false;
};

// One row per message; several codes share a text.
const MessageRow kMessages[] = {
    {{"INVALID_IDENTIFIER"}, "请输入正确的手机号或邮箱地址。"},
    {{"INVALID_EMAIL"}, "请输入有效的电子邮箱地址。"},
    {{"INVALID_MAINLAND_PHONE"}, "请输入有效的中国大陆手机号。"},
    {{"INVALID_CREDENTIALS", "ACCOUNT_NOT_FOUND"}, "账号或密码不正确，请核对后重试。"},
    {{"PASSWORD_LOGIN_REQUIRED"}, "请使用密码登录，或点击「找回密码」重置。"},
    {{"EMAIL_ALREADY_REGISTERED", "IDENTIFIER_ALREADY_EXISTS", "ACCOUNT_ALREADY_EXISTS", "IDENTIFIER_UNAVAILABLE"},
     "该账号已注册，请直接登录。"},
    {{"INVALID_CODE", "CHALLENGE_CODE_INVALID", "VERIFICATION_CODE_MISMATCH"}, "验证码不正确，请重新核对。"},
    {{"CODE_INVALID", "ACTIVATION_CODE_NOT_FOUND", "INVALID_ACTIVATION_CODE"}, "激活码无效，请检查是否输入有误。"},
    {{"CODE_EXPIRED"}, "该激活码已过期。"},
    {{"CODE_REVOKED"}, "该激活码已失效或被撤销。"},
    {{"CODE_ALREADY_REDEEMED", "ACTIVATION_CODE_ALREADY_REDEEMED"}, "该激活码已被使用。"},
    {{"PROGRAM_ALREADY_ENTITLED"}, "你已拥有该训练营权益，可直接进入学习。"},
    {{"PHONE_INVALID"}, "手机号格式有误，请检查后重试。"},
    {{"CHALLENGE_EXPIRED", "VERIFICATION_CHALLENGE_EXPIRED"}, "验证码已过期，请重新发送验证码。"},
    {{"RESEND_COOLDOWN_ACTIVE"}, "发送过于频繁，请稍候再试。"},
    {{"VERIFICATION_UNAVAILABLE"}, "验证码暂时无法发送，请稍后再试。"},
    {{"WEAK_PASSWORD", "INVALID_PASSWORD", "INVALID_BODY"}, "请检查输入格式（新密码需不少于 12 位字符）。", true},
    {{"RATE_LIMITED", "TOO_MANY_REQUESTS"}, "请求过于频繁，请稍后再试。"},
    {{"MOBILE_SESSION_INVALID", "UNAUTHORIZED", "SESSION_EXPIRED"}, "登录状态已过期，请重新登录。"},
    {{"ALREADY_OWNED_PROGRAM"}, "你已拥有该训练营权益，可直接进入学习。"},
    {{"NO_CREDITS_AVAILABLE", "INSUFFICIENT_CREDITS"}, "当前暂无可用的 365 会员选营名额。"},
    {{"CAMP_NOT_ENTITLED", "AI_COACH_NOT_ENTITLED"}, "尚未获得该训练营的学习权限。"},
    {{"SUBMISSION_DEADLINE_PASSED"}, "本次提交已超过服务端截止时间，草稿已保留，但无法作为已完成提交。"},
    {{"SUBMISSION_REVISION_CONFLICT", "GROWTH_REVISION_CONFLICT", "GROWTH_OPERATION_CONFLICT"},
     "服务端记录已有更新，正在重新同步，请再次确认后保存。"},
    {{"AI_COACH_MESSAGE_IN_PROGRESS"}, "上一条 AI 回复仍在生成，请稍候或点击「停止生成」。"},
    {{"AI_COACH_QUOTA_EXCEEDED"}, "本周期的 AI 教练对话额度已用完，稍后再来继续交流。"},
    {{"AI_COACH_THREAD_DELETED"}, "当前对话已失效，正在为你重新开启新对话。"},
    {{"AI_COACH_THREAD_SCOPE_CHANGED"}, "当前对话营期已变更，正在为你切换到本营对话。"},
    {{"UNEXPECTED_FIELD"}, "请求参数格式不匹配，请稍后重试。"},
    {{"INVALID_PRIVATE_CONTEXT"}, "作业上下文格式无效，请重新发送。"},
    {{"AI_COACH_DRAFT_CONSENT_REQUIRED"}, "请先勾选单轮附带草稿授权，再发送当前草稿给 AI 教练。"},
    {{"INVALID_UNSAVED_DRAFT_CONTEXT"}, "当前草稿格式无效或超出 4000 字上限，请精简后重试。"},
    {{"AI_COACH_CONSENT_WITHDRAWN"}, "本轮 AI 参考材料的授权已撤回，请重新发送问题。"},
    {{"STAFF_EMAIL_CHANGE_RESTRICTED"}, "工作人员邮箱暂不支持自助更换。"},
    {{"ACCOUNT_CLOSED", "ACCOUNT_DISABLED"}, "该账户已注销或不可用。"},
    {{"CURRENT_PASSWORD_INVALID"}, "当前登录密码不正确，请核对后重试。"},
    {{"AI_COACH_PROVIDER_UNAVAILABLE", "AI_COACH_PROVIDER_EMPTY_RESPONSE"},
     "AI 教练暂时不可用，你的问题与作业仍保留在本地。"},
    {{"DAILY_EXPLORATION_QUOTA_EXCEEDED", "EXPLORATION_DAILY_QUOTA_REACHED", "EXPLORATION_QUOTA_EXHAUSTED"},
     "今日探索额度已用完，请明天继续。"},
    {{"EXPLORATION_CARD_MISMATCH"}, "探索进度已在另一台设备更新，已为你切换到服务端指定的下一张卡。"},
    {{"EXPLORATION_GROUP_COMPLETE"}, "这一组 10 张卡已经完成，请开始下一组。"},
    {{"EXPLORATION_GROUP_INCOMPLETE"}, "这一组还没有完成，暂时不能开始下一组。"},
    {{"EXPLORATION_NOTHING_TO_UNDO"}, "服务端没有可返回的上一张卡片。"},
    {{"EXPLORATION_REVISION_CONFLICT", "EXPLORATION_OPERATION_CONFLICT"}, "探索记录已在另一台设备更新，正在重新同步。"},
    {{"EXPLORATION_CATALOG_VERSION_CONFLICT", "EXPLORATION_CATALOG_VERSION_UNKNOWN"},
     "探索内容已更新，正在重新载入最新版本。"},
    {{"EXPLORATION_CATALOG_UNAVAILABLE"}, "探索卡片暂时不可用，请稍后再试。"},
    {{"QUIZ_DIRECTION_LOCKED", "QUIZ_MEMBERSHIP_REQUIRED", "QUIZ_ACCESS_DENIED"}, "该维度测评尚未解锁。"},
    {{"QUIZ_REVISION_CONFLICT", "QUIZ_OPERATION_CONFLICT"}, "测评记录已在另一台设备更新，正在重新同步。"},
    {{"QUIZ_VERSION_CONFLICT"}, "测评内容已更新，请重新进入该维度。"},
    {{"QUIZ_QUESTION_MISMATCH"}, "这道题与当前测评进度不一致，请重新进入测评。"},
    {{"QUIZ_ALREADY_COMPLETED"}, "该维度测评已完成，可查看逐题解析。"},
};

// Linear scan in table order, returning the first row that lists the code; an empty or unknown
// code gives nullptr.
const MessageRow* row_for(std::string_view code) {
  for (const auto& row : kMessages) {
    for (std::string_view c : row.codes) {
      if (c == code) return &row;
    }
  }
  return nullptr;
}

// The first member that is a non-empty text (white space alone counts as empty).
std::string first_text(std::initializer_list<const Json*> candidates) {
  for (const Json* candidate : candidates) {
    if (!is_text(candidate)) continue;
    const auto& text = candidate->get_ref<const std::string&>();
    // Blank means only space, tab, CR and LF. The text is returned as stored, with any surrounding
    // white space kept.
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) return text;
  }
  // An empty result tells the callers that no candidate held a usable text.
  return "";
}

}  // namespace

std::string_view default_error_message() { return kBusy; }

// The same white-space set as first_text decides whether the server sent a message at all.
std::string error_message_for(std::string_view code, std::string_view server_message) {
  const MessageRow* row = row_for(code);
  const bool has_server_message = server_message.find_first_not_of(" \t\r\n") != std::string_view::npos;
  // For example, "WEAK_PASSWORD" with server text "too short" gives "too short", and with a blank
  // server text gives the row text. An unknown "FOO" with a blank server text gives kBusy.
  if (row == nullptr || row->server_message_wins) {
    if (has_server_message) return std::string(server_message);
    return std::string(row != nullptr ? row->message : kBusy);
  }
  // Rows without the flag ignore the server message entirely, even when it is present.
  return std::string(row->message);
}

Json decode_api_error(long long status, std::string_view body) {
  std::optional<Json> parsed;
  // An empty body is not parsed; an unparsable body leaves `parsed` empty.
  if (!body.empty()) parsed = parse_json(body);
  const Json empty = Json::object();
  // Non-object bodies (arrays, bare strings, parse failures) fall back to an empty object, so
  // every member lookup below misses.
  const Json& doc = parsed && parsed->is_object() ? *parsed : empty;
  const Json* error_member = member(doc, "error");
  // `error` may be a text code or a nested object. Without an object, error_object is the body
  // itself, so the nested and top-level lookups read the same members.
  const Json& error_object = error_member != nullptr && error_member->is_object() ? *error_member : doc;

  // An object-valued `error` fails the text test and gives way to its own `code`. For example,
  // {"error":{"code":"RATE_LIMITED"}} yields "RATE_LIMITED", while {"error":"RATE_LIMITED"} yields
  // it directly.
  std::string code = first_text({error_member, member(error_object, "code"), member(doc, "code")});
  // For example, a 503 answer without a code becomes "HTTP_503", which no row lists, so the
  // message is the server text or kBusy.
  if (code.empty()) code = "HTTP_" + std::to_string(status);
  const std::string server_message = first_text({member(error_object, "message"), member(doc, "message")});
  return Json{{"errorCode", code}, {"errorMessage", error_message_for(code, server_message)}};
}

// An empty thrown message gives the generic network text; anything else is wrapped verbatim in the
// parenthesised form.
std::string network_error_message(std::string_view thrown_message) {
  if (thrown_message.empty()) return "网络连接异常，请检查网络设置。";
  return "无法连接服务器 (" + std::string(thrown_message) + ")";
}

}  // namespace studio
