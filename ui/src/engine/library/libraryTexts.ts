// Texts of the private source import and the private library card.

const en = {
  cardTitle: 'Private Library',
  cardEmpty: 'Bring your own book or notes: the chapters you pick become practice nodes anchored to the source.',
  importButton: 'Import a Book or Notes',
  dialogEyebrow: 'Private Library',
  dialogTitle: 'Import a Private Book or Notes',
  close: 'Close',
  titleLabel: 'Title',
  titlePlaceholder: 'Private Study Playbook',
  fileLabel: 'Load a .md or .txt file',
  fileName: 'File: ${name}',
  excerptLabel: 'Table of contents or excerpt',
  excerptHelp: 'Paste the table of contents or a few pages; chapter lines are detected as you type.',
  chaptersTitle: 'Detected chapters',
  chaptersHelp: 'Pick the chapters to compile first.',
  ephemeralLabel: 'Ephemeral Memory-Only',
  ephemeralHelp: 'The original text is used for this compile only and never kept.',
  compile: 'Compile Selected Chapters',
  defaultTitle: 'Private Study Playbook',
  noChapter: 'Select at least 1 chapter to compile.',
  failed: 'Failed to compile chapters.',
  compiled: 'Compiled ${n} source-anchored nodes from "${title}"',
  ephemeralNote: 'Memory-only: the original text was not stored.',
  privateNote: 'Added to your private shelf; only you can see it.',
  badgeEphemeral: 'Ephemeral Memory-Only',
  badgePrivate: 'Private Library',
  nodesTitle: 'Compiled nodes',
  moreNodes: '+${n} more',
  unreadableFile: 'This file could not be read; the excerpt was kept.',
  done: 'Done',
};

export type LibraryTexts = typeof en;

const zh: LibraryTexts = {
  cardTitle: '私有资料库',
  cardEmpty: '导入你自己的书或笔记：勾选的章节会提炼成带原书溯源的练习节点。',
  importButton: '导入书籍或笔记',
  dialogEyebrow: '私有资料库',
  dialogTitle: '导入私有书籍或笔记',
  close: '关闭',
  titleLabel: '标题',
  titlePlaceholder: '私有专业笔记',
  fileLabel: '载入 .md 或 .txt 文件',
  fileName: '文件：${name}',
  excerptLabel: '目录或节选',
  excerptHelp: '粘贴目录或几页节选，输入时自动识别章节行。',
  chaptersTitle: '识别到的章节',
  chaptersHelp: '勾选需要优先建图的章节。',
  ephemeralLabel: '纯内存提炼 · 原文阅后即焚',
  ephemeralHelp: '原文只用于本次提炼，不会被保存。',
  compile: '提炼所选章节',
  defaultTitle: '私有专业笔记',
  noChapter: '请至少勾选 1 个需要优先建图的章节。',
  failed: '章节提炼失败，请稍后重试。',
  compiled: '已从《${title}》提炼 ${n} 个带原书溯源的子课题节点',
  ephemeralNote: '纯内存提炼：原文未被保存。',
  privateNote: '已放入你的私有书架，仅你自己可见。',
  badgeEphemeral: '纯内存提炼 · 原文阅后即焚',
  badgePrivate: 'Private Library',
  nodesTitle: '已提炼的节点',
  moreNodes: '另有 ${n} 个节点',
  unreadableFile: '无法读取这个文件，已保留原来的节选。',
  done: '完成',
};

export const libraryTexts = (chinese: boolean): LibraryTexts => (chinese ? zh : en);

/** The excerpt the wizard opens with: a three-chapter table of contents. */
export const SAMPLE_EXCERPT = [
  'Chapter 1. Problem Framing & Context Window Design',
  '1.1 Clarifying the decision the reader must make',
  '1.2 What belongs in the context window',
  'Chapter 2. Evaluation Loops & Failure Analysis',
  '2.1 Building a small labelled test set',
  '2.2 Reading failures before tuning prompts',
  'Chapter 3. Shipping & Operating in Production',
  '3.1 Guardrails, fallbacks and human review',
  '3.2 Measuring quality after launch',
].join('\n');

export const DEFAULT_FILE_NAME = 'private-playbook.md';
export const DEFAULT_SELECTION = ['ch-1', 'ch-2'];
