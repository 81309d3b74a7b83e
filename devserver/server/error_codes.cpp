/*
 * Holds every error code the backend answers with in one constant table grouped by area, together
 * with its HTTP status and the message shown to users. error_code scans that table in order and
 * returns the first entry whose code matches exactly. When none matches, it returns a shared
 * fallback with status 400. Several codes share both status and message, such as UNAUTHORIZED and
 * SESSION_EXPIRED at 401, so a client that must tell them apart has to read the code. The entries
 * are string views into static storage, so the returned reference and its views stay valid for the
 * life of the program.
 */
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
    ErrorCode{"LIBRARY_SOURCE_NOT_FOUND", 404, "未找到该资料。"},
    // AI coach.
    ErrorCode{"AI_COACH_MESSAGE_IN_PROGRESS", 409, "上一条 AI 回复仍在生成，请稍候或点击「停止生成」。"},
    ErrorCode{"AI_COACH_QUOTA_EXCEEDED", 429, "本周期的 AI 教练对话额度已用完，稍后再来继续交流。"},
    ErrorCode{"AI_COACH_THREAD_DELETED", 410, "当前对话已失效，正在为你重新开启新对话。"},
    ErrorCode{"AI_COACH_THREAD_SCOPE_CHANGED", 409, "当前对话营期已变更，正在为你切换到本营对话。"},
    ErrorCode{"AI_COACH_NOT_ENTITLED", 403, "尚未获得该训练营的学习权限。"},
    ErrorCode{"INVALID_UNSAVED_DRAFT_CONTEXT", 400, "当前草稿格式无效或超出 4000 字上限，请精简后重试。"},
    ErrorCode{"AI_COACH_PROVIDER_UNAVAILABLE", 503, "AI 教练暂时不可用，你的问题与作业仍保留在本地。"},
    // Camps and cohorts.
    ErrorCode{"CAMP_NOT_FOUND", 404, "服务端未找到对应训练营。"},
    ErrorCode{"COHORT_NOT_FOUND", 404, "未找到该营期。"},
    ErrorCode{"ENTITLEMENT_NOT_FOUND", 404, "未找到该训练营权益。"},
    ErrorCode{"ENTITLEMENT_INACTIVE", 403, "该训练营权益已失效。"},
    ErrorCode{"CAMP_NOT_ENTITLED", 403, "尚未获得该训练营的学习权限。"},
    ErrorCode{"COHORT_FULL", 422, "该营期名额已满，请选择其他期次。"},
    ErrorCode{"COHORT_NOT_SELECTABLE", 422, "该营期暂不可报名，请选择其他期次。"},
    ErrorCode{"COHORT_ALREADY_SELECTED", 422, "你已选定开营期次，如需更换请联系助教。"},
    // Cohort workspace. Only a revision conflict answers 409: the client reads 409 as one.
    ErrorCode{"ACTIVITY_NOT_FOUND", 404, "未找到当天课程。"},
    ErrorCode{"ACTIVITY_LOCKED", 403, "这一天的课程尚未解锁。"},
    ErrorCode{"SUBMISSION_NOT_FOUND", 404, "未找到该作业记录。"},
    ErrorCode{"SUBMISSION_REVISION_CONFLICT", 409, "服务端记录已有更新，正在重新同步，请再次确认后保存。"},
    ErrorCode{"SUBMISSION_DEADLINE_PASSED", 403, "本次提交已超过服务端截止时间，草稿已保留，但无法作为已完成提交。"},
    ErrorCode{"SUBMISSION_STATE_INVALID", 422, "该作业当前状态不可执行此操作，请刷新后重试。"},
    ErrorCode{"SUPPLEMENT_NOT_FOUND", 404, "未找到该跟进练习。"},
    ErrorCode{"SUPPLEMENT_STATE_INVALID", 422, "该跟进练习当前状态不可执行此操作，请刷新后重试。"},
    ErrorCode{"FEEDBACK_NOT_FOUND", 404, "未找到该点评回信。"},
    // Commerce and activation codes.
    ErrorCode{"ALREADY_OWNED_PROGRAM", 409, "你已拥有该训练营权益，可直接进入学习。"},
    ErrorCode{"NO_CREDITS_AVAILABLE", 409, "当前暂无可用的 365 会员选营名额。"},
    ErrorCode{"MEMBERSHIP_INACTIVE", 409, "会员价仅限有效期内的 365 会员，请刷新后按原价下单。"},
    ErrorCode{"PRICE_MISMATCH", 409, "价格已更新，请刷新后按最新价格下单。"},
    ErrorCode{"ORDER_NOT_FOUND", 404, "未找到该订单。"},
    ErrorCode{"ORDER_EXPIRED", 410, "当前支付二维码已过期，请点击下方重新生成。"},
    ErrorCode{"ORDER_NOT_PAYABLE", 409, "该订单已关闭，无法继续支付。"},
    ErrorCode{"ORDER_ALREADY_REFUNDED", 409, "该订单已退款，请勿重复申请。"},
    ErrorCode{"ORDER_NOT_REFUNDABLE", 409, "该订单尚未支付，无需退款。"},
    ErrorCode{"ORDER_NOT_APPROVED", 409, "订单仍在等待 PayPal 授权确认，请先在浏览器中完成付款后再点击验证。"},
    ErrorCode{"ACTIVATION_CODE_NOT_FOUND", 404, "激活码无效，请检查是否输入有误。"},
    ErrorCode{"CODE_EXPIRED", 410, "该激活码已过期。"},
    ErrorCode{"CODE_REVOKED", 410, "该激活码已失效或被撤销。"},
    ErrorCode{"ACTIVATION_CODE_ALREADY_REDEEMED", 409, "该激活码已被使用。"},
    ErrorCode{"PROGRAM_ALREADY_ENTITLED", 409, "你已拥有该训练营权益，可直接进入学习。"},
    // Cohort community.
    ErrorCode{"POST_NOT_FOUND", 404, "该动态不存在或已被删除。"},
    ErrorCode{"COMMENT_NOT_FOUND", 404, "该回复不存在或已被删除。"},
    ErrorCode{"NOT_AUTHOR", 403, "只能删除自己发布的内容。"},
    ErrorCode{"COMMUNITY_MUTED", 403, "当前账号在班级空间处于禁言状态，暂时只能浏览动态。"},
    ErrorCode{"COMMUNITY_READ_ONLY", 403, "当前营期空间为只读模式，可随时回看班级公告与往期同学分享。"},
    ErrorCode{"USER_NOT_FOUND", 404, "未找到该用户。"},
    ErrorCode{"CANNOT_BLOCK_SELF", 400, "不能屏蔽自己。"},
    ErrorCode{"BLOCK_NOT_FOUND", 404, "该用户不在屏蔽名单中。"},
    // Works.
    ErrorCode{"WORK_NOT_FOUND", 404, "未找到该作品。"},
};

// Shared by every code missing from the table, so an unlisted code still yields a 400 answer with
// the busy text instead of failing the lookup.
constexpr ErrorCode kUnknown{"", 400, "网络或服务暂时繁忙，请稍后再试。"};

}  // namespace

// A linear scan over fewer than a hundred entries. The match is exact and case-sensitive, so
// "not_found" falls through to the fallback rather than finding NOT_FOUND.
const ErrorCode& error_code(std::string_view code) {
  for (const auto& c : kCodes) {
    // Comparing string_views compares their contents, not their addresses, so a code built at run
    // time still finds its entry.
    if (c.code == code) return c;
  }
  // Example: error_code("RATE_LIMITED") stops at its entry with 429, while
  // error_code("RATE_LIMIT") reaches this line and gets 400.
  return kUnknown;
}

}  // namespace studio::devserver
