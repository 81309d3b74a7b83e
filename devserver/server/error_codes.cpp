#include "server/error_codes.h"

#include <array>

namespace studio::devserver {
namespace {

// code, HTTP status, message
constexpr std::array kCodes = {
    // Conventions shared by every route.
    ErrorCode{"INVALID_BODY", 400, "请求内容格式无效，请检查后重试。"},
    ErrorCode{"UNEXPECTED_FIELD", 400, "请求参数格式不匹配，请稍后重试。"},
    ErrorCode{"PAYLOAD_TOO_LARGE", 413, "请求内容过大，请精简后重试。"},
    ErrorCode{"NOT_FOUND", 404, "请求的资源不存在。"},
    ErrorCode{"METHOD_NOT_ALLOWED", 405, "不支持该请求方式。"},
    ErrorCode{"UNAUTHORIZED", 401, "登录状态已过期，请重新登录。"},
    ErrorCode{"SESSION_EXPIRED", 401, "登录状态已过期，请重新登录。"},
    ErrorCode{"ANONYMOUS_SESSION_REQUIRED", 401, "缺少匿名会话标识，请刷新后重试。"},
    ErrorCode{"IDEMPOTENCY_KEY_MISMATCH", 400, "请求幂等键不一致，请重新提交。"},
    ErrorCode{"IDEMPOTENCY_KEY_REUSED", 409, "该请求已用不同内容提交过，请重新操作。"},
    ErrorCode{"RATE_LIMITED", 429, "请求过于频繁，请稍后再试。"},
    ErrorCode{"INTERNAL_ERROR", 500, "网络或服务暂时繁忙，请稍后再试。"},
    ErrorCode{"INJECTED_FAULT", 503, "网络或服务暂时繁忙，请稍后再试。"},
    // Accounts.
    ErrorCode{"INVALID_IDENTIFIER", 400, "请输入正确的手机号或邮箱地址。"},
    ErrorCode{"INVALID_EMAIL", 400, "请输入有效的电子邮箱地址。"},
    ErrorCode{"INVALID_MAINLAND_PHONE", 400, "请输入有效的中国大陆手机号。"},
    ErrorCode{"MISSING_PASSWORD", 400, "请输入登录密码。"},
    ErrorCode{"INVALID_CREDENTIALS", 401, "账号或密码不正确，请核对后重试。"},
    ErrorCode{"PASSWORD_LOGIN_REQUIRED", 400, "请使用密码登录，或点击「找回密码」重置。"},
    ErrorCode{"EMAIL_ALREADY_REGISTERED", 409, "该账号已注册，请直接登录。"},
    ErrorCode{"IDENTIFIER_ALREADY_EXISTS", 409, "该账号已注册，请直接登录。"},
    ErrorCode{"INVALID_CODE", 400, "验证码不正确，请重新核对。"},
    ErrorCode{"CHALLENGE_CODE_INVALID", 400, "验证码不正确，请重新核对。"},
    ErrorCode{"CHALLENGE_EXPIRED", 410, "验证码已过期，请重新发送验证码。"},
    ErrorCode{"CHALLENGE_NOT_FOUND", 404, "验证码已过期，请重新发送验证码。"},
    ErrorCode{"RESEND_COOLDOWN_ACTIVE", 429, "发送过于频繁，请稍候再试。"},
    ErrorCode{"WEAK_PASSWORD", 400, "新密码需不少于 12 位字符。"},
    ErrorCode{"CURRENT_PASSWORD_INVALID", 403, "当前登录密码不正确，请核对后重试。"},
    ErrorCode{"ACCOUNT_CLOSED", 403, "该账户已注销或不可用。"},
    ErrorCode{"SESSION_NOT_FOUND", 404, "该登录设备不存在或已退出。"},
    // Learning.
    ErrorCode{"GROWTH_REVISION_CONFLICT", 409, "服务端记录已有更新，正在重新同步，请再次确认后保存。"},
    ErrorCode{"GROWTH_OPERATION_CONFLICT", 409, "服务端记录已有更新，正在重新同步，请再次确认后保存。"},
    ErrorCode{"TRACK_NOT_FOUND", 404, "该学习方向不存在。"},
    ErrorCode{"PLAN_NOT_FOUND", 404, "该成长计划不存在。"},
    // AI coach.
    ErrorCode{"AI_COACH_MESSAGE_IN_PROGRESS", 409, "上一条 AI 回复仍在生成，请稍候或点击「停止生成」。"},
    ErrorCode{"AI_COACH_QUOTA_EXCEEDED", 429, "本周期的 AI 教练对话额度已用完，稍后再来继续交流。"},
    ErrorCode{"AI_COACH_THREAD_DELETED", 410, "当前对话已失效，正在为你重新开启新对话。"},
    ErrorCode{"AI_COACH_THREAD_SCOPE_CHANGED", 409, "当前对话营期已变更，正在为你切换到本营对话。"},
    ErrorCode{"AI_COACH_NOT_ENTITLED", 403, "尚未获得该训练营的学习权限。"},
    ErrorCode{"INVALID_UNSAVED_DRAFT_CONTEXT", 400, "当前草稿格式无效或超出 4000 字上限，请精简后重试。"},
    ErrorCode{"AI_COACH_PROVIDER_UNAVAILABLE", 503, "AI 教练暂时不可用，你的问题与作业仍保留在本地。"},
};

constexpr ErrorCode kUnknown{"", 400, "网络或服务暂时繁忙，请稍后再试。"};

}  // namespace

const ErrorCode& error_code(std::string_view code) {
  for (const auto& c : kCodes) {
    if (c.code == code) return c;
  }
  return kUnknown;
}

}  // namespace studio::devserver
