# The QML module: views/ and widgets/, with the C++ types only QML needs.
set(TVR_QML_FILES
  design/TvrBoxShadow.qml
  design/TvrIcon.qml
  design/TvrPanel.qml
  design/TvrScreenUtilScope.qml
  design/TvrText.qml
  widgets/AppToastScope.qml
  widgets/CircularProgress.qml
  widgets/CircularThemeTransitionHost.qml
  widgets/CompactToast.qml
  widgets/DismissKeyboardOnTapOutside.qml
  widgets/DocumentErrorState.qml
  widgets/ExternalDocumentView.qml
  widgets/MarkdownBlockDelegate.qml
  widgets/MarkdownCodeBlock.qml
  widgets/MarkdownTableBlock.qml
  widgets/MarkdownView.qml
  widgets/NativeWebDocument.qml
  widgets/PdfDocumentView.qml
  widgets/PdfDocumentViewer.qml
  widgets/PlainTextDocumentView.qml
  widgets/PlatformHtmlDocument.qml
  widgets/PlatformResolvedUrlDocument.qml
  widgets/PlatformUrlDocument.qml
  widgets/PullToRefresh.qml
  widgets/SelectableRemoteDocument.qml
  widgets/SpinnerTurn.qml
  widgets/TvrPillTab.qml
  widgets/KlineTooltip.qml
  widgets/StockMarketChart.qml
  views/app/Main.qml
  views/documents/DocumentDetailAskAiBar.qml
  views/documents/DocumentDetailPage.qml
  views/documents/DocumentWebViewPage.qml
  views/app/PageFrame.qml
  views/app/PlaceholderPage.qml
  views/app/LoadingDialogHost.qml
  views/app/LoadingDialogPopup.qml
  views/app/SaveFileDialogHost.qml
  views/app/SaveFilePicker.qml
  views/feed/FeedActionBar.qml
  views/feed/FeedActionButton.qml
  views/feed/FeedItemCard.qml
  views/feed/FeedMetricChip.qml
  views/feed/FeedMetricsGrid.qml
  views/feed/FeedPill.qml
  views/feed/OrdinaryFeedItemsRow.qml
  views/feed/FeedDetailPage.qml
  views/feed/FeedListCenteredLoading.qml
  views/feed/FeedListFooter.qml
  views/feed/FeedListStatePanel.qml
  views/feed/HomeFeedList.qml
  views/feed/HomeFeedListFooter.qml
  views/feed/HomeFeedListFooterProvider.qml
  views/feed/special/SpecialFeedItemCard.qml
  views/feed/special/SpecialCardShelf.qml
  views/feed/special/SpecialCardButtonLabel.qml
  views/feed/special/SpecialCardViewAllButton.qml
  views/feed/special/SpecialCardGeneratedStatusChip.qml
  views/feed/special/DiagnosticLinkComplianceCard.qml
  views/feed/special/AgentWorkbenchCard.qml
  views/feed/special/AgentWorkbenchPanel.qml
  views/feed/special/WorkbenchRowList.qml
  views/feed/special/WorkbenchRowMenu.qml
  views/feed/special/WorkbenchTabs.qml
  views/feed/special/WorkbenchSectionHeader.qml
  views/feed/special/WorkbenchStatusChip.qml
  views/feed/special/WorkbenchScanningIndicator.qml
  views/feed/special/SpecialCardPagination.qml
  views/feed/special/SpecialCardPageButton.qml
  views/feed/special/SpecialCardTypeFilter.qml
  views/feed/special/MarketValueDailyBriefCard.qml
  views/feed/special/MarketValueChartPanel.qml
  views/feed/special/MarketValueOrderBook.qml
  views/feed/special/MarketValueOrderBookRow.qml
  views/feed/special/MarketValueBriefActionButton.qml
  views/feed/special/ValueCommunicationWorkbenchCard.qml
  views/feed/special/ValueCommunicationMaterialSection.qml
  views/feed/special/ValueCommunicationStatusLabel.qml
  views/feed/special/DiagnosticInfoBlock.qml
  views/feed/special/DiagnosisActionButton.qml
  views/feed/special/DiagnosticEmptyDescription.qml
  views/feed/special/DiagnosticEmptyBorder.qml
  views/feed/special/ChartAnalysisPanel.qml
  views/feed/special/DiagnosticAgentLogo.qml
  views/feed/special/DiagnosticCoverEmptyGuide.qml
  views/feed/special/TrackedReportsStrip.qml
  views/feed/special/DiagnosticStatLabel.qml
  views/feed/special/ReportMarquee.qml
  views/feed/special/ReportMarqueeItem.qml
  views/feed/special/ReportMarqueeRow.qml
  views/feed/GenerateReportConfirmationDialog.qml
  views/feed/RoadshowReservationDialog.qml
  views/home/HomePage.qml
  views/home/FeedActionConfirmDialog.qml
  views/home/DesktopHomeViewOption.qml
  views/home/DesktopHomeViewSelector.qml
  views/home/HomeFeedContent.qml
  views/home/HomeFeedReminderHeaderProvider.qml
  views/home/MobileAlertCard.qml
  views/home/MobileHomeViewHeader.qml
  views/home/ResearchFeedPage.qml
  views/home/AppTopBar.qml
  views/home/AssistantTag.qml
  views/home/BottomNavItem.qml
  views/home/BrandLogo.qml
  views/home/HeaderIconButton.qml
  views/home/HomeTabPager.qml
  views/home/HomeTabPlaceholder.qml
  views/home/MobileBottomNav.qml
  views/home/MobileShell.qml
  views/home/NavigationCountBadge.qml
  views/home/StockInfoButton.qml
  views/market/CenteredState.qml
  views/market/CurrentBindingBanner.qml
  views/market/DesktopStockSwitcherPanel.qml
  views/market/DesktopStockSwitcherShell.qml
  views/market/StockListPanel.qml
  views/market/StockResultTile.qml
  views/market/StockSearchField.qml
  views/market/StockSearchPage.qml
  views/market/ComparableCompanyPage.qml
  views/market/ComparableCompanySwitch.qml
  views/market/ComparableCompanyTile.qml
  views/market/ComparableConfirmDialog.qml
  views/market/ComparableEmptyState.qml
  views/market/ComparableLoadMoreIndicator.qml
  views/market/ComparableSearchPanel.qml
  views/market/ComparableWebCompanyTable.qml
  views/market/ComparableWebHeader.qml
  views/market/ComparableWebStatCard.qml
  views/market/StockDetailPage.qml
  views/market/StockDetailError.qml
  views/market/MarketChartCard.qml
  views/market/OrderBookPanel.qml
  views/market/OrderBookRow.qml
  views/market/MetricGridCell.qml
  views/market/QuoteSummaryCard.qml
  views/market/WebStockDetailContent.qml
  views/market/MarketDataSheet.qml
  views/home/desktop/DesktopShell.qml
  views/home/desktop/DesktopAiRail.qml
  views/home/desktop/DesktopCollapsedAiRail.qml
  views/home/desktop/DesktopCollapsedMainPane.qml
  views/home/desktop/DesktopCollapsedPaneButton.qml
  views/home/desktop/DesktopCollapsedSidebar.qml
  views/home/desktop/DesktopMainPane.qml
  views/home/desktop/DesktopMainPaneToggleIcon.qml
  views/home/desktop/DesktopRailIconButton.qml
  views/home/desktop/DesktopSidePaneToggleButton.qml
  views/home/desktop/DesktopSidePaneToggleIcon.qml
  views/home/desktop/DesktopSidebar.qml
  views/home/desktop/DesktopSplitHandle.qml
  views/home/desktop/DesktopSquareButton.qml
  views/home/desktop/DesktopViewHeader.qml
  views/home/desktop/DesktopAgentSwitchButton.qml
  views/home/desktop/DesktopBrandLockup.qml
  views/home/desktop/DesktopClockDigits.qml
  views/home/desktop/DesktopClockSeparator.qml
  views/home/desktop/DesktopCollapsibleBoardCard.qml
  views/home/desktop/DesktopLiveClock.qml
  views/home/desktop/DesktopNavButton.qml
  views/home/desktop/DesktopUserDock.qml
  views/app/AppRouteErrorPage.qml
  views/login/LoginBrandMark.qml
  views/login/LoginContent.qml
  views/login/LoginDesktopBrandPanel.qml
  views/login/LoginFieldBox.qml
  views/login/LoginForm.qml
  views/login/LoginGridBackground.qml
  views/login/LoginPage.qml
  views/documents/EmptyReport.qml
  views/documents/ReportPreviewPage.qml
  views/documents/UnsupportedReport.qml
  views/documents/ViewReport.qml
  views/chat/ChatQuestionInput.qml
  views/chat/StreamingAnswerMarkdown.qml
  views/chat/ChatGeneratedAttachmentPreviewPage.qml
  views/chat/GeneratedAttachmentCard.qml
  views/chat/GeneratedAttachmentSection.qml
  views/chat/RemoteGeneratedMarkdown.qml
  views/chat/ReservedAttachmentPreview.qml
  views/chat/ConversationHistoryEntry.qml
  views/chat/ConversationHistoryFooter.qml
  views/chat/ConversationHistoryFooterProvider.qml
  views/chat/ConversationHistoryPage.qml
  views/chat/ConversationModeBadge.qml
  views/chat/ShareSelectionBar.qml
  views/chat/AiConversationView.qml
  views/chat/ChatModeSelector.qml
  views/chat/ChatAgentSelector.qml
  views/chat/ChatBottomSheet.qml
  views/chat/DashedRRectPainter.qml
  views/chat/Composer.qml
  views/chat/ComposerActionButton.qml
  views/chat/PendingCitationSection.qml
  views/chat/AttachmentCard.qml
  views/chat/EmptyConversation.qml
  views/chat/EmptyModeCard.qml
  views/chat/ModeTag.qml
  views/chat/MessageList.qml
  views/chat/MessageListHeader.qml
  views/chat/MessageListHeaderProvider.qml
  views/chat/MessageBubble.qml
  views/chat/MessageActionButton.qml
  views/chat/AssistantAnswerContent.qml
  views/chat/ChatMessageRowBase.qml
  views/chat/ChatMessageRow.qml
  views/chat/MessageActionBar.qml
  views/chat/AnswerBubbleSection.qml
  views/chat/AnswerBlock.qml
  views/chat/AnswerBlockRow.qml
  views/chat/AnswerEndRow.qml
  views/chat/AnswerLoading.qml
  views/chat/ThinkingLoading.qml
  views/chat/MessageCitationStrip.qml
  views/chat/ReferenceContextItemCard.qml
  views/chat/MessageAttachmentContextItemCard.qml
  views/chat/ErrorBanner.qml
  views/home/boards/DesktopMarketBoard.qml
  views/home/boards/FinancialTelegraphPanel.qml
  views/home/boards/TelegraphHoverDetail.qml
  widgets/FilterCategoryTabs.qml
  widgets/FilterCategoryPager.qml
  widgets/KnowledgeSourceChildrenSelector.qml
  views/database/KnowledgeSourceSelectionBox.qml
  views/database/HdyQuestionAnswerTile.qml
  views/database/KnowledgeSourceTile.qml
  views/charts/ChartActionButton.qml
  views/charts/ChartModeSelector.qml
  views/charts/ChartPlaceholder.qml
  views/charts/ChartTablePreview.qml
  views/charts/SuperChartCanvas.qml
  views/charts/SuperChartCardBody.qml
  views/charts/SuperChartFullscreenDialog.qml
  views/charts/SuperChartKnowledgeTile.qml
  views/database/DatabaseAiContextBanner.qml
  views/database/DatabasePage.qml
  views/database/DatabaseSourceDetailPage.qml
  views/database/DatabaseSearchRow.qml
  views/database/DatabaseCategoryPage.qml
  views/database/DatabaseSourceListDecorations.qml
  views/database/DatabaseSourceDetailStatusRows.qml
  views/database/DatabaseListStateView.qml
  views/database/KnowledgeSourceTypesError.qml
  views/database/KnowledgeSourceDetailContent.qml
  views/database/KnowledgeSourceDetailText.qml
  views/database/SourceSearchPage.qml
  views/database/SourceSearchResults.qml
  views/database/SourceSearchDetailPage.qml
  views/database/SourceSearchMarkdownDocument.qml
  views/market/StockKnowledgeSourceSection.qml
  views/startup/StartupAgreementGate.qml
  views/startup/StartupAgreementDialog.qml
  views/startup/StartupAgreementDeclineDialog.qml
  views/startup/AgreementButton.qml
  views/startup/StartupLegalDocumentPage.qml
  views/startup/StartupSubscriptionPromptGate.qml
  views/startup/StartupUpdateGate.qml
  views/startup/StartupUpdateWaitingPage.qml
  views/update/AppUpdateDialog.qml
  views/update/AppUpdateInfoLine.qml
  views/notifications/NotificationRecordsPage.qml
  views/notifications/NotificationSummaryCard.qml
  views/notifications/SummaryMetric.qml
  views/notifications/NotificationRecordCard.qml
  views/notifications/PillTag.qml
  views/push/PushStateView.qml
  views/push/PushSelectableText.qml
  views/push/PushHdyAnswer.qml
  views/push/PushHdyCard.qml
  views/push/PushListFrame.qml
  views/push/PushDetailFrame.qml
  views/push/PushHtmlSheet.qml
  views/push/PushTextCard.qml
  views/push/PushReportListPage.qml
  views/push/PushReportDetailPage.qml
  views/push/PushSentimentMonitorPage.qml
  views/push/PushSentimentDetailPage.qml
  views/push/PushHdyListPage.qml
  views/push/PushHdyDetailPage.qml
  views/push/PushDocumentPage.qml
  views/push/PushDebugSheet.qml
  views/push/PushDebugLauncher.qml
  views/profile/FeedbackReportPage.qml
  views/profile/FeedbackInputPanel.qml
  views/profile/NotificationSubscriptionSettingsPage.qml
  views/profile/SubscriptionLoadError.qml
  views/profile/SubscriptionTabPage.qml
  views/profile/SubscriptionSectionCard.qml
  views/profile/SubscriptionSwitchRow.qml
  views/profile/ProfileSubpageScaffold.qml
  views/profile/SubpageAppBar.qml
  views/profile/ProfileActionItem.qml
  views/profile/AccountSecurityPage.qml
  views/profile/AccountCancellationPage.qml
  views/profile/CancellationNoticeCard.qml
  views/profile/AboutUsPage.qml
  views/profile/PersonalInfoCollectionPage.qml
  views/profile/InfoCollectionGroupCard.qml
  views/profile/InfoFieldLine.qml
  views/profile/ProfileWebViewPage.qml
  views/workbench/WorkbenchMaterialSelectionPage.qml
  views/workbench/MaterialModeSwitch.qml
  views/workbench/MaterialText.qml
  views/workbench/AnnouncementSelectionTile.qml
  views/workbench/SelectedMaterialTile.qml
  views/profile/ProfileMenuRow.qml
  views/profile/ProfileConfirmDialog.qml
  views/profile/NotificationSettingsPage.qml
  views/profile/ProfilePage.qml
  views/profile/ProfileAgentSwitchCard.qml
  views/profile/ThemeModeSheet.qml
  views/workbench/WorkbenchPage.qml
  views/workbench/WorkbenchSearchArea.qml
  views/workbench/WorkbenchDateRangeFilter.qml
  views/workbench/WorkbenchDateRangeSheet.qml
  views/workbench/WorkbenchAgentDropdown.qml
  views/workbench/WorkbenchAgentDrawer.qml
  views/workbench/WorkbenchOutputCard.qml
  views/workbench/WorkbenchListState.qml
  views/workbench/WorkbenchConfirmDialog.qml
  views/workbench/WorkbenchOutputListBase.qml
  views/workbench/WorkbenchOutputList.qml
  views/workbench/WorkbenchListHeader.qml
  views/workbench/WorkbenchListFooter.qml
  widgets/DateRangeSheet.qml
  widgets/DateRangeDay.qml
  widgets/DateRangeSheetEndpoint.qml
  views/feed/FeedCardListPage.qml
  views/feed/FeedCardListState.qml
  views/feed/PushLogFilters.qml
  views/feed/FeedCardListDecorations.qml
)
set(TVR_UI_SOURCES
  design/design_system.cpp design/design_system.h
  design/tvr_design_qml.cpp design/tvr_design_qml.h
  widgets/blurred_shadow_item.cpp widgets/blurred_shadow_item.h
  widgets/circular_reveal_overlay.cpp widgets/circular_reveal_overlay.h
  widgets/document_qml_types.h
  widgets/keyboard_dismisser.cpp widgets/keyboard_dismisser.h
  widgets/markdown_qml_types.h
  widgets/document_height_receiver.h
  widgets/native_web_document_state.cpp widgets/native_web_document_state.h
  widgets/text_line_height.cpp widgets/text_line_height.h
  widgets/pdf_document_keeper.cpp widgets/pdf_document_keeper.h
  widgets/pdf_document_qml_types.h
  widgets/pull_to_refresh_state.cpp widgets/pull_to_refresh_state.h
  widgets/theme_transition_runner.cpp widgets/theme_transition_runner.h
  widgets/wheel_forwarder.cpp widgets/wheel_forwarder.h
  widgets/stock_chart_qml_types.h
  widgets/stock_market_chart_item.cpp widgets/stock_market_chart_item.h
  views/app/app_qml_types.cpp views/app/app_qml_types.h
  views/app/client_bootstrap.cpp views/app/client_bootstrap.h
  views/app/toolkit_file_dialog.cpp views/app/toolkit_file_dialog.h
  views/app/toolkit_texts.cpp views/app/toolkit_texts.h
  views/app/web_view_profile_provider.cpp views/app/web_view_profile_provider.h
  views/app/first_frame_report.cpp views/app/first_frame_report.h
  views/documents/document_detail_qml_types.h
  views/market/stock_search_qml_types.h
  views/market/comparable_company_qml_types.h
  views/market/stock_detail_qml_types.h
  views/market/financial_telegraph_qml_types.h
  views/home/home_qml_types.h
  views/database/database_page_qml_types.h
  views/home/feed_action_qml_types.h
  views/home/home_feed_qml_types.h
  views/home/page_boundary_handoff.cpp views/home/page_boundary_handoff.h
  views/home/desktop/desktop_shell_qml_types.h
  views/login/login_qml_types.h
  views/documents/report_qml_types.h
  views/feed/feed_card_qml_types.h
  views/feed/feed_list_qml_types.h
  views/feed/special_card_qml_types.h
  views/feed/diagnostic_card_qml_types.h
  views/feed/special_card_states_qml_types.h
  views/feed/feed_detail_qml_types.h
  views/feed/feed_list_section_qml_types.h
  views/chat/chat_qml_types.h
  views/chat/chat_question_input_controller.cpp views/chat/chat_question_input_controller.h
  views/chat/chat_conversation_controller.cpp views/chat/chat_conversation_controller.h
  views/chat/chat_text_format.cpp views/chat/chat_text_format.h
  views/home/boards/boards_qml_types.h
  widgets/horizontal_wheel_scroll_area.cpp widgets/horizontal_wheel_scroll_area.h
  widgets/viewport_column.cpp widgets/viewport_column.h
  widgets/incubated_part.cpp widgets/incubated_part.h
  widgets/frame_incubation_controller.cpp widgets/frame_incubation_controller.h
  widgets/item_layout.cpp widgets/item_layout.h
  widgets/item_on_screen.cpp widgets/item_on_screen.h
  widgets/knowledge_source_qml_types.h
  views/database/source_search_qml_types.h
  widgets/super_chart_canvas_item.cpp widgets/super_chart_canvas_item.h
  widgets/super_chart_qml_types.h
  views/startup/startup_qml_types.h
  views/notifications/notification_records_qml_types.h
  views/push/push_qml_types.h
  views/profile/feedback_report_qml_types.h
  views/profile/subscription_qml_types.h
  views/profile/profile_account_qml_types.h
  views/workbench/workbench_material_qml_types.h
  views/profile/profile_qml_types.h
  views/workbench/workbench_qml_types.h
  widgets/date_range_qml_types.h
  views/feed/feed_card_list_qml_types.h
)
qt_add_qml_module(tvr_ui
  URI TvrTerminal
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/TvrTerminal
  # The C++ types derive from and use QtQuick's (QQuickItem, QColor, ...): tooling loads its types too.
  DEPENDENCIES QtQuick
  QML_FILES ${TVR_QML_FILES}
  SOURCES ${TVR_UI_SOURCES}
)
# The type registration includes QML_ELEMENT headers by their bare names.
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/app)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/profile)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/design ${CMAKE_CURRENT_SOURCE_DIR}/widgets ${CMAKE_CURRENT_SOURCE_DIR}/views/login ${CMAKE_CURRENT_SOURCE_DIR}/views/home ${CMAKE_CURRENT_SOURCE_DIR}/views/market)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/home/desktop)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/documents)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/feed)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/chat)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/home/boards)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/notifications ${CMAKE_CURRENT_SOURCE_DIR}/views/profile)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/database)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/push)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/startup)
target_include_directories(tvr_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/views/workbench)
# The brand mark (drawn by scripts/make_logo.py), at qrc:/qt/qml/TvrTerminal/assets/images/logo.png,
# and our own detail-page icons.
qt_add_resources(tvr_ui "tvr_brand_assets"
  PREFIX /qt/qml/TvrTerminal
  BASE ${PROJECT_SOURCE_DIR}
  FILES ${PROJECT_SOURCE_DIR}/assets/images/logo.png
        ${PROJECT_SOURCE_DIR}/assets/images/detail-icons/web-link.svg
)

# Our Qt Quick Controls style on top of the Basic style; selected by
# installDesignSystem() (design/design_system.h).
set(TVR_STYLE_QML_FILES
  design/style/ApplicationWindow.qml
  design/style/Button.qml
  design/style/CheckBox.qml
  design/style/Dialog.qml
  design/style/Drawer.qml
  design/style/Label.qml
  design/style/MenuSeparator.qml
  design/style/Page.qml
  design/style/Popup.qml
  design/style/ScrollBar.qml
  design/style/Switch.qml
  design/style/TextArea.qml
  design/style/TextField.qml
  design/style/ToolBar.qml
  design/style/ToolButton.qml
  design/style/ToolTip.qml
)
qt_add_library(tvr_style STATIC)
foreach(style_file IN LISTS TVR_STYLE_QML_FILES)
  get_filename_component(style_name ${style_file} NAME)
  set_source_files_properties(${style_file} PROPERTIES QT_RESOURCE_ALIAS ${style_name})
endforeach()
qt_add_qml_module(tvr_style
  URI TvrStyle
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/TvrStyle
  IMPORTS QtQuick.Controls.Basic
  QML_FILES ${TVR_STYLE_QML_FILES}
)
target_link_libraries(tvr_style PUBLIC Qt6::Quick Qt6::QuickControls2)
target_link_libraries(tvr_ui PUBLIC tvr_styleplugin)
